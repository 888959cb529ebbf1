#pragma once

// Resource and control numbers of the reader.

constexpr unsigned IDD_ABOUT = 100;
constexpr unsigned IDS_ABOUT = 101;
constexpr unsigned IDD_MAIN = 102;
constexpr unsigned IDI_MAIN = 128;

// System-menu commands keep their four low bits free and stay below 0xF000.
constexpr unsigned IDM_ABOUT = 0x10;

constexpr int IDC_START = 1000;
constexpr int IDC_STOP = 1001;
constexpr int IDC_TEMP_C = 1002;
constexpr int IDC_TEMP_F = 1003;
constexpr int IDC_RESISTANCE = 1004;
constexpr int IDC_EXIT = 1005;
constexpr int IDC_DEVICE_STATUS = 1006;
constexpr int IDC_HEARTBEAT = 1008;
constexpr int IDC_RESULT_GROUP = 1010;
constexpr int IDC_REC_STATE = 1011;
constexpr int IDC_REC = 1012;
constexpr int IDC_END = 1013;
constexpr int IDC_INTERVAL = 1014;
constexpr int IDC_EVERY_LABEL = 1015;
constexpr int IDC_SEC_LABEL = 1016;
constexpr int IDC_TARGET_LABEL = 1017;

#pragma once

#include "d2xx/d2xx_api.h"
#include "d2xx/entry_points.h"
#include "framework/dialog.h"
#include "instrument/poll_rules.h"
#include "instrument/reply.h"
#include "platform/dynamic_library.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The reader's main dialog: the whole user interface and the owner of the
// per-window state. Logic changes the bound members, then copies them to the
// controls; what the user typed reaches them only through a copy back.
//
// One class, defined by subsystem across folders:
//   ui/reader_dlg.cpp            construction, message map, data exchange, OnInitDialog
//   ui/system_menu_and_icon.cpp  the About entry, OnSysCommand, OnPaint, OnQueryDragIcon
//   device/driver_binding.cpp    LoadDriver
//   device/driver_calls.cpp      the guarded driver calls (Read, Write, ... GetStatus)
//   device/device_detection.cpp  DetectDevice, OpenDevice, IdentifyDevice
//   measure/run_control.cpp      OnStart, OnStop, OnExit and the poll cycle
//   measure/reply_decoding.cpp   DecodeReply, ShowReading
//   measure/data_log.cpp         the data file: OpenDataFile, OnRec, OnEnd, LogReading,
//                                CloseDataFile
class CReaderDlg : public CDialog {
public:
    explicit CReaderDlg(CWnd* parent = nullptr);

    CString m_strTempC;
    CString m_strTempF;
    CString m_strResistance;
    CString m_strDeviceStatus;
    int m_bHeartbeat = 0;
    std::uint8_t m_bRecording = 0;
    CString m_strRecState;
    // Initialisation sets the working value 1; until then it only travels to the
    // control and back.
    int m_nSaveInterval = 0;
    HICON m_hIcon;

    // The driver library, bound at run time. Only LoadDriver writes the module and
    // the addresses; only the library writes the device handle.
    HMODULE m_hDriver = nullptr;
    FT_HANDLE m_ftHandle = nullptr;
    // m_pfnWrite, m_pfnRead, ... m_pfnGetStatus: one for each entry point.
#define DRIVER_ENTRY_POINT_MEMBER(name) decltype(&FT_##name) m_pfn##name = nullptr;
    D2XX_ENTRY_POINTS(DRIVER_ENTRY_POINT_MEMBER)
#undef DRIVER_ENTRY_POINT_MEMBER

    void LoadDriver();

    // Guarded driver calls: the device handle goes first; an entry point that is
    // not bound shows its message and answers 1 without touching any out-value.
    FT_STATUS Read(void* buffer, FT_DWORD bytesToRead, FT_DWORD* bytesReturned);
    FT_STATUS Write(void* buffer, FT_DWORD bytesToWrite, FT_DWORD* bytesWritten);
    FT_STATUS Open(int deviceNumber);
    FT_STATUS OpenEx(void* arg, FT_DWORD flags);
    FT_STATUS ListDevices(void* arg1, void* arg2, FT_DWORD flags);
    FT_STATUS Close();
    FT_STATUS ResetDevice();
    FT_STATUS Purge(FT_DWORD mask);
    FT_STATUS SetTimeouts(FT_DWORD readTimeoutMs, FT_DWORD writeTimeoutMs);
    FT_STATUS GetQueueStatus(FT_DWORD* rxBytes);
    FT_STATUS SetFlowControl(FT_USHORT flowControl, FT_UCHAR xon, FT_UCHAR xoff);
    FT_STATUS SetBaudRate(FT_DWORD baudRate);
    FT_STATUS SetDataCharacteristics(FT_UCHAR wordLength, FT_UCHAR stopBits, FT_UCHAR parity);
    FT_STATUS GetStatus(FT_DWORD* rxBytes, FT_DWORD* txBytes, FT_DWORD* eventStatus);

    // Binds the driver, opens the instrument and identifies it, leaving the
    // outcome in g_bDeviceFound and m_strDeviceStatus.
    void DetectDevice();
    FT_STATUS OpenDevice();

    // Shows one 24-byte measurement reply, hands a reading to the data log, flips
    // the heartbeat and repaints at once.
    void DecodeReply(ReplyBytes reply);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();

    void OnStart();
    void OnStop();
    void OnExit();
    void OnPollTimer(UINT_PTR nIDEvent);
    void OnRec();
    void OnEnd();

    static const MessageMap& messageMap();
    const MessageMap* GetMessageMap() const override;

private:
    void AddAboutToSystemMenu();
    void IdentifyDevice();

    bool CountTickOrTakeReply();
    FT_DWORD QueuedReplyBytes();
    bool RunEndedWhileThisTickWaited() const;
    void FollowTickWithoutReply(AwaitedTick next);
    bool TakeReply(FT_DWORD queued);
    enum class QueuedRead { Read, Miscounted, Failed };
    QueuedRead ReadQueued(std::size_t count);
    void TakeNewestReply(std::span<const std::uint8_t> received);
    void SendNextCommand();
    FT_STATUS SendMeasureCommand();
    void DropReplyAndSendAgain();
    void ResyncAfterDataError(ReplyBytes reply);
    void StopPollTimer();
    void HaltRun(const char* message);
    void ShowReading(const ParsedReply& reading, std::string_view resistanceText);

    void OpenDataFile();
    void CloseDataFile();
    void EndRecording();
    void LogReading(double celsius, double ohms);
    void WriteData(const CString& text);
    void ReportWriteFailure();

    // Bytes of an incomplete reply queued at the last tick; 0 once a command goes
    // out.
    FT_DWORD m_nPartialReplyBytes = 0;
    // What the last read brought: a reply, or a backlog of them.
    std::vector<std::uint8_t> m_receivedBytes;
    // Why no data file is open, once OpenDataFile or CloseDataFile has left none.
    CString m_strNoDataFile;
    // Why a write to the data file failed, until it is reported.
    std::optional<CString> m_writeFailure;
    // This recording's write failure has been reported.
    bool m_bWriteFailureShown = false;
};

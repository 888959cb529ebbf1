#pragma once

// The main dialog open on the offscreen platform, fed one input at a time by
// libFuzzer. It runs in a folder of its own with the time of day fixed, and its
// data file is not synced to the disk: what is fuzzed is the reader's logic.

#include "ui/reader_dlg.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

// Each target that links the harness defines this; it runs once per input.
void FuzzOpenDialog(CReaderDlg& dlg, std::span<const std::uint8_t> input);

// The data file that the dialog opened.
const std::string& DataFilePath();

// The texts of the message boxes shown since the last call, each answered with OK.
std::vector<CString> TakeShownBoxes();

// The time of day every reading line carries.
constexpr std::time_t kFuzzTime = 1'700'000'000;

// A broken expectation is a crash, which libFuzzer reports and keeps the input of.
void Require(bool condition, const char* expectation);

/*
 * Checks how the reader dialog finds its instrument while it opens, using a simulated instrument
 * behind the driver calls. A case's script first queues answers or failures on the simulation;
 * Detect then opens the dialog once and gathers the boxes, the status text, the found flag and the
 * log of driver calls. One suite checks the outcome and how often the identify command was sent.
 * The other compares the complete log, and so also the order and arguments of the calls. The
 * script has to run before Detect, because detection is over once the dialog is open.
 */
#include "instrument/usb_description.h"
#include "measure/run_flags.h"
#include "support/dialog_screen.h"
#include "support/driver_calls.h"
#include "support/recorded_boxes.h"
#include "support/simulated_instrument.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct Detection {
    std::vector<CString> boxes;
    CString status;
    // Starts at a value that is neither 0 nor 1, so it cannot pass for an outcome of detection.
    int found = -1;
    std::string calls;
};

// The body given to RunModal is empty because detection happens while the dialog opens. The log is
// cleared after the dialog is constructed and copied before it is destroyed, so calls made in its
// constructor or destructor are not part of the result.
Detection Detect(const SimulatedInstrument& sim) {
    RecordedBoxes boxes;
    CReaderDlg dlg;
    sim->ClearCallLog();
    RunModal(dlg, [] {});
    return {boxes.Texts(), dlg.m_strDeviceStatus, g_bDeviceFound, sim->CallLog()};
}

// Counts the command in its logged form, where the carriage return appears as a backslash and an
// r; the 5 is its real length in bytes. Each search starts one character after the last match,
// until none is left.
int IdentifyCommandsSent(const std::string& calls) {
    int sent = 0;
    for (std::size_t at = calls.find("FT_Write(12 2\\r,5)"); at != std::string::npos;
         at = calls.find("FT_Write(12 2\\r,5)", at + 1)) {
        ++sent;
    }
    return sent;
}

// The status text shows an accepted answer filled up with blanks to 20 characters: "TeskVar" gets
// 13 of them. An answer longer than 20 would be cut.
std::string Padded(std::string_view answer) {
    std::string text(answer);
    text.resize(20, ' ');
    return text;
}

struct DetectionCase {
    const char* name;
    // Runs on a fresh simulation before the dialog opens; an empty script leaves the simulation's
    // own answer in place.
    std::function<void(const SimulatedInstrument&)> script;
    // In the order in which they appear.
    std::vector<CString> boxes;
    CString status;
    int found;
    // 0 when the device could not be opened, 1 when the first answer settled the matter, 2 when
    // the command was repeated.
    int identifyCommands;
};

void PrintTo(const DetectionCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class DeviceDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DeviceDetection, LeavesItsOutcomeInTheFlagAndTheStatusText) {
    const DetectionCase& testCase = GetParam();
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    testCase.script(sim);
    const Detection detection = Detect(sim);
    EXPECT_EQ(detection.boxes, testCase.boxes);
    EXPECT_EQ(detection.status, testCase.status);
    EXPECT_EQ(detection.found, testCase.found);
    EXPECT_EQ(IdentifyCommandsSent(detection.calls), testCase.identifyCommands);
}

// Queues one answer together with its byte count and the status of the read. Answers are used in
// the order queued, so a second call supplies the answer to the repeated command.
void FirstAnswer(const SimulatedInstrument& sim, std::string_view bytes, FT_STATUS status = FT_OK) {
    sim->QueueIdentifyAnswer(std::string(bytes), static_cast<std::uint32_t>(bytes.size()), status);
}

// An empty first answer read without error makes the reader repeat the command; `bytes` then
// answers the repetition.
void SecondChance(const SimulatedInstrument& sim, std::string_view bytes) {
    sim->QueueIdentifyAnswer("", 0, FT_OK);
    FirstAnswer(sim, bytes);
}

// What the simulated instrument answers when a case queues nothing else.
const std::string kSimulatedAnswer = Padded("TeskVarnol SIMUL");

// A first answer passes with "TeskVar" at its start or after one extra byte. "Tes" or a wrong name
// fails at once, while an empty answer or a read error leads to a second command. Its answer
// passes with "Tesk" at the start, but shifted by one byte it needs "TeskV". One failed open is
// tried again after a box; two failed opens leave no identify command at all. A refused baud rate
// shows a box and detection goes on, and refused data characteristics pass without one.
INSTANTIATE_TEST_SUITE_P(
    Situations, DeviceDetection,
    ::testing::Values(
        DetectionCase{"Identified", [](auto&) {}, {}, kSimulatedAnswer, 1, 1},
        DetectionCase{"SecondOpenSucceeds",
                      [](auto& sim) { sim->FailOpens(1, FT_DEVICE_NOT_FOUND); },
                      {"No Tesk Varnol"},
                      kSimulatedAnswer,
                      1,
                      1},
        DetectionCase{"InstrumentAbsent",
                      [](auto& sim) { sim->FailOpens(2, FT_DEVICE_NOT_FOUND); },
                      {"No Tesk Varnol", "data rate not OK"},
                      "No Tesk Varnol  !",
                      0,
                      0},
        DetectionCase{"BaudRateRefused",
                      [](auto& sim) { sim->Force("FT_SetBaudRate", FT_INVALID_BAUD_RATE); },
                      {"data rate not OK"},
                      kSimulatedAnswer,
                      1,
                      1},
        DetectionCase{
            "DataCharacteristicsRefused",
            [](auto& sim) { sim->Force("FT_SetDataCharacteristics", FT_INVALID_PARAMETER); },
            {},
            kSimulatedAnswer,
            1,
            1},
        DetectionCase{"SixteenBytes",
                      [](auto& sim) { FirstAnswer(sim, "TeskVarnol ABCDE"); },
                      {},
                      Padded("TeskVarnol ABCDE"),
                      1,
                      1},
        DetectionCase{"SevenCharactersAtTheStart",
                      [](auto& sim) { FirstAnswer(sim, "TeskVar"); },
                      {},
                      Padded("TeskVar"),
                      1,
                      1},
        DetectionCase{"SevenAfterOneLeadingByte",
                      [](auto& sim) { FirstAnswer(sim, "\x06TeskVar"); },
                      {},
                      Padded("\x06TeskVar"),
                      1,
                      1},
        DetectionCase{"WrongName",
                      [](auto& sim) { FirstAnswer(sim, "TeskWarnol T1000"); },
                      {},
                      "Tesk Varnol Not Detected !!",
                      0,
                      1},
        DetectionCase{"ThreeBytesGetNoSecondChance",
                      [](auto& sim) { FirstAnswer(sim, "Tes"); },
                      {},
                      "Tesk Varnol Not Detected !!",
                      0,
                      1},
        DetectionCase{"NoAnswer",
                      [](auto& sim) { SecondChance(sim, ""); },
                      {},
                      "Tesk Varnol response not Detected !",
                      0,
                      2},
        DetectionCase{"BytesWithIoErrorGoToTheSecondChance",
                      [](auto& sim) {
                          // The name is right, but the read reports an error, so the answer does
                          // not count and the command is sent again.
                          FirstAnswer(sim, "TeskVarnol T1000", FT_IO_ERROR);
                          // Answers the repeated command with a wrong name, so the outcome must be
                          // 0; had the first answer been accepted, it would be 1 after a single
                          // command.
                          FirstAnswer(sim, "XXXX");
                      },
                      {},
                      "Tesk Varnol response not Detected !",
                      0,
                      2},
        DetectionCase{"SecondChanceFourAtTheStart",
                      [](auto& sim) { SecondChance(sim, "Tesk"); },
                      {},
                      Padded("Tesk"),
                      1,
                      2},
        DetectionCase{"SecondChanceShiftedNeedsFive",
                      [](auto& sim) { SecondChance(sim, "xTesk"); },
                      {},
                      "Tesk Varnol response not Detected !",
                      0,
                      2},
        DetectionCase{"SecondChanceFiveShifted",
                      [](auto& sim) { SecondChance(sim, "xTeskV"); },
                      {},
                      Padded("xTeskV"),
                      1,
                      2},
        DetectionCase{"NulEndsTheStatusText",
                      [](auto& sim) { FirstAnswer(sim, std::string("TeskVarnol\0T1000", 16)); },
                      {},
                      "TeskVarnol",
                      1,
                      1}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) { return info.param.name; });

struct SetUpCase {
    const char* name;
    std::function<void(const SimulatedInstrument&)> script;
    // The whole log, one call to a line, each with its newline.
    std::string calls;
};

void PrintTo(const SetUpCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class LineSetUp : public ::testing::TestWithParam<SetUpCase> {};

// Compares the log as one text, so a call that is added, left out, moved or given another argument
// fails the test.
TEST_P(LineSetUp, MakesTheDriverCallsWithTheirArguments) {
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    GetParam().script(sim);
    EXPECT_EQ(Detect(sim).calls, GetParam().calls);
}

// Built apart from the calls below because the case without an instrument needs it twice in a row.
const std::string kOpenExByDescription = std::string("FT_OpenEx(") + kUsbDescription + ",2)\n";
// The calls shared by the paths where the first open succeeds. The close comes before the open,
// and the line is set up before anything is sent.
const std::string kOpenAndLineCalls = "FT_Close()\n" + kOpenExByDescription +
                                      "FT_SetFlowControl(1024,17,19)\n"
                                      "FT_SetBaudRate(9600)\n"
                                      "FT_SetDataCharacteristics(8,0,0)\n";

// The repeated command follows the first read directly, with no new reset or timeouts, and its
// read asks for 15 bytes instead of 16. The timeouts are 1000 while identifying and 500
// afterwards. Without an instrument the line settings are still tried after the second failed
// open; the reset, the command and the read are left out, but the final timeouts are set on this
// path too.
INSTANTIATE_TEST_SUITE_P(
    Paths, LineSetUp,
    ::testing::Values(SetUpCase{"Identified", [](auto&) {},
                                kOpenAndLineCalls + "FT_ResetDevice()\n"
                                                    "FT_SetTimeouts(1000,1000)\n"
                                                    "FT_Write(12 2\\r,5)\n"
                                                    "FT_Read(16)\n"
                                                    "FT_SetTimeouts(500,500)\n"},
                      SetUpCase{"SecondChance", [](auto& sim) { SecondChance(sim, "Tesk"); },
                                kOpenAndLineCalls + "FT_ResetDevice()\n"
                                                    "FT_SetTimeouts(1000,1000)\n"
                                                    "FT_Write(12 2\\r,5)\n"
                                                    "FT_Read(16)\n"
                                                    "FT_Write(12 2\\r,5)\n"
                                                    "FT_Read(15)\n"
                                                    "FT_SetTimeouts(500,500)\n"},
                      SetUpCase{"InstrumentAbsent",
                                [](auto& sim) { sim->FailOpens(2, FT_DEVICE_NOT_FOUND); },
                                "FT_Close()\n" + kOpenExByDescription + kOpenExByDescription +
                                    "FT_SetFlowControl(1024,17,19)\n"
                                    "FT_SetBaudRate(9600)\n"
                                    "FT_SetDataCharacteristics(8,0,0)\n"
                                    "FT_SetTimeouts(500,500)\n"}),
    [](const ::testing::TestParamInfo<SetUpCase>& info) { return info.param.name; });

} // namespace

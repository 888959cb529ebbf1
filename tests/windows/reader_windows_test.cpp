// The reader on the Windows dialog manager: the data file's bytes in the C run
// time's text mode, the poll cycle, the interval field's exchange, the window
// menu, and the resources the program carries.

#include "framework/win_app.h"
#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "support/data_file.h"
#include "support/replies.h"
#include "support/windows_reader.h"
#include "ui/about_box.h"

#include <fstream>
#include <optional>
#include <vector>

namespace {

// Fixes the clock before any dialog exists, so the time in each written line is known and whole
// files can be compared byte by byte.
class DataLog : public ReaderTest {
protected:
    DataLog() { FixCurrentTimeForTesting(kFixedTime); }
    void SetUp() override { REQUIRE_DRIVER(sim); }

    // Numbers the replies from 1, as NthLine does, so that the reading of tick n is expected as
    // line n.
    void QueueReadings(int count) const {
        for (int n = 1; n <= count; ++n) {
            sim->QueueReply(NthReply(n));
        }
    }
};

struct IntervalCase {
    const char* name;
    // As typed into the field, so that the text's conversion is part of the test.
    const char* interval;
    // Numbers of the readings that must reach the file, in order.
    std::vector<int> written;
};

void PrintTo(const IntervalCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class SaveInterval : public DataLog, public ::testing::WithParamInterface<IntervalCase> {};

// Counts from the first reading after REC: with an interval of 3, seven ticks write readings 1, 4
// and 7. Zero and negative intervals write no reading, yet the header and the end mark still frame
// the empty session.
TEST_P(SaveInterval, WritesTheFirstReadingAfterRecAndThenEveryNth) {
    QueueReadings(7);
    Run([&](const ReaderUser& reader) {
        reader.TypeInterval(GetParam().interval);
        reader.Start();
        reader.Click(IDC_REC);
        reader.Ticks(7);
        reader.Click(IDC_END);
    });
    std::string expected = kHeader;
    for (int n : GetParam().written) {
        expected += NthLine(n);
    }
    EXPECT_EQ(FileBytes(), expected + kEnd);
}

INSTANTIATE_TEST_SUITE_P(Intervals, SaveInterval,
                         ::testing::Values(IntervalCase{"One", "1", {1, 2, 3, 4, 5, 6, 7}},
                                           IntervalCase{"Three", "3", {1, 4, 7}},
                                           IntervalCase{"Zero", "0", {}},
                                           IntervalCase{"Negative", "-2", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataLog, AppendsASessionAfterWhatTheFileHeldAndExitClosesIt) {
    const std::string earlier = "earlier block\r\r\n";
    // Binary mode keeps the bytes as they stand; text mode would add another carriage return
    // before the newline. The stream closes with the statement, before the reader opens the file.
    std::ofstream("U_data.txt", std::ios::binary) << earlier;
    QueueReadings(2);
    // Leaves with Exit while still recording, without END: the end mark must be written all the
    // same and the dialog must end with IDOK.
    const INT_PTR result = Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Ticks(2);
        reader.Click(IDC_EXIT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_pDataFile, nullptr);
    EXPECT_EQ(FileBytes(), earlier + kHeader + NthLine(1) + NthLine(2) + kEnd);
}

TEST_F(DataLog, AWideValueLengthensTheLineAndIsNotCut) {
    // The temperature is the last argument and fills its nine characters, with no blank left to
    // trim as the resistance has.
    sim->QueueReply(Reply(0x88, "1091.347 ", "12345.678"));
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Tick();
        reader.Click(IDC_END);
    });
    EXPECT_EQ(FileBytes(), kHeader + TimeOfDay() + "+12345.678  +1091.347\r\n" + kEnd);
}

// Needs no fixed clock, as these tests look at controls and boxes and not at written times.
class PollCycle : public ReaderTest {
protected:
    void SetUp() override { REQUIRE_DRIVER(sim); }
};

TEST_F(PollCycle, ShowsAReadingAtEachTickAndFlipsTheHeartbeat) {
    sim->QueueReply(ReadingReply(23.456, 1091.347));
    Run([&](const ReaderUser& reader) {
        EXPECT_TRUE(reader.Enabled(IDC_START));
        reader.Start();
        EXPECT_FALSE(reader.Enabled(IDC_START));
        EXPECT_TRUE(reader.Enabled(IDC_STOP));
        reader.Tick();
        // The blanks that pad the value are part of the text shown and so of the comparison.
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "+23.456   ");
        EXPECT_EQ(reader.Text(IDC_RESISTANCE), "1091.347 ");
        // 23.456 * 1.8 + 32 is 74.2208; only the leading digits are compared.
        EXPECT_TRUE(reader.Text(IDC_TEMP_F).starts_with("+74.22"));
        EXPECT_TRUE(reader.Checked(IDC_HEARTBEAT));
        // No second reply was queued, and the heartbeat must flip back at this tick too.
        reader.Tick();
        EXPECT_FALSE(reader.Checked(IDC_HEARTBEAT));
    });
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PollCycle, ToleratesTenSilentTicksAndHaltsAtTheEleventh) {
    sim->SetSilent(true);
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Ticks(10);
        // Checked between the tenth and the eleventh tick, to pin the limit from both sides.
        EXPECT_TRUE(boxes.shown.empty());
        reader.Tick();
        EXPECT_FALSE(reader.Enabled(IDC_STOP));
    });
    // Stops here unless there is exactly this one box, which the lines below index.
    ASSERT_EQ(boxes.Texts(), std::vector<CString>{"TeskVarnol, No Responding! Power OK?"});
    EXPECT_EQ(boxes.shown[0].caption, AfxGetApp()->GetAppTitle());
    EXPECT_EQ(boxes.shown[0].type, MB_OK);
}

struct FieldCase {
    const char* name;
    std::string text;
    // Empty when the text must be refused.
    std::optional<int> value;
};

void PrintTo(const FieldCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class IntervalField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(IntervalField, CopyFromControlsTakesTheValueOrRefusesTheText) {
    const FieldCase& testCase = GetParam();
    RecordedBoxes boxes;
    CReaderDlg dlg;
    BOOL copied = TRUE;
    RunModal(dlg, [&] {
        const std::wstring wide(testCase.text.begin(), testCase.text.end());
        HWND field = dlg.GetDlgItem(IDC_INTERVAL)->GetSafeHwnd();
        SetWindowTextW(field, wide.c_str());
        // A value that no case expects, so a refusal that still wrote to the member would show.
        dlg.m_nSaveInterval = 77;
        copied = dlg.UpdateData(TRUE);
        // Focus and selection exist only while the dialog is open, so they are checked in here. A
        // refused text must be left wholly selected, from 0 to its length, so that typing replaces
        // it.
        if (!testCase.value) {
            DWORD start = 0;
            DWORD end = 0;
            SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(GetFocus(), field);
            EXPECT_EQ(start, 0U);
            EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(field)));
        }
    });
    std::vector<CString> expectedBoxes;
    if (testCase.value) {
        EXPECT_TRUE(copied);
        EXPECT_EQ(dlg.m_nSaveInterval, *testCase.value);
    } else {
        EXPECT_FALSE(copied);
        EXPECT_EQ(dlg.m_nSaveInterval, 77);
        expectedBoxes.push_back("Please enter an integer.");
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown[0].type, MB_ICONEXCLAMATION);
    }
    // Without an instrument, detection's own boxes come first.
    const std::vector<CString> texts = boxes.Texts();
    ASSERT_GE(texts.size(), expectedBoxes.size());
    // Compares as many texts from the end as are expected: one for a refused text, none for one
    // that is taken.
    EXPECT_EQ(std::vector<CString>(texts.end() - static_cast<std::ptrdiff_t>(expectedBoxes.size()),
                                   texts.end()),
              expectedBoxes);
}

// Zero is taken as "0" or "00" but refused with a sign. 3000000000 is held to the largest int,
// 2147483647. In FirstThirtyOneOnly the 1 and 30 blanks make up 31 characters, so the x after them
// is not read and the value is 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntervalField,
    ::testing::Values(
        FieldCase{"One", "1", 1}, FieldCase{"SpacesAround", " 25 ", 25}, FieldCase{"Plus", "+7", 7},
        FieldCase{"Minus", "-3", -3}, FieldCase{"Zero", "0", 0}, FieldCase{"DoubleZero", "00", 0},
        FieldCase{"BeyondRange", "3000000000", 2147483647},
        FieldCase{"FirstThirtyOneOnly", "1" + std::string(30, ' ') + "x", 1},
        FieldCase{"MinusZero", "-0", std::nullopt}, FieldCase{"PlusZero", "+0", std::nullopt},
        FieldCase{"Empty", "", std::nullopt}, FieldCase{"SpacesAlone", "   ", std::nullopt},
        FieldCase{"Letters", "abc", std::nullopt}, FieldCase{"TrailingLetter", "5s", std::nullopt},
        FieldCase{"TwoNumbers", "1 2", std::nullopt}, FieldCase{"Hex", "0x10", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemMenu, EndsWithASeparatorAndTheAboutEntry) {
    RecordedBoxes boxes;
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        // FALSE asks for the window's own copy of the menu, with the entries added to it; TRUE
        // would reset it to the system's.
        HMENU menu = GetSystemMenu(dlg.GetSafeHwnd(), FALSE);
        const int count = GetMenuItemCount(menu);
        ASSERT_GE(count, 2);
        // Looked up by position, as a separator has no command to be found by.
        EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR,
                  static_cast<UINT>(MF_SEPARATOR));
        EXPECT_EQ(GetMenuItemID(menu, count - 1), IDM_ABOUT);
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(text), L"&About TeskVarnol_USB_reader...");
    });
}

// The width of a text in the control's own font.
int TextWidth(HWND control, const std::string& text) {
    const std::wstring wide(text.begin(), text.end());
    HDC dc = GetDC(control);
    // A fresh device context carries the system font, so without the control's own font the width
    // would be that of another text.
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    // The font belongs to the control and must be out of the context before that is released.
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size.cx;
}

// A label is one line: what does not fit its width is cut off.
void ExpectEveryLabelWhole(HWND dialog) {
    // Visits the direct children alone, which is where a dialog's labels are.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[16] = {};
        GetClassNameW(child, kind, 16);
        const std::string text = WindowTextOf(child);
        // Statics without text, such as an icon's, have nothing to be cut off.
        if (std::wstring(kind) == L"Static" && !text.empty()) {
            RECT client{};
            GetClientRect(child, &client);
            // A client rectangle begins at 0, so its right edge is its width.
            EXPECT_LE(TextWidth(child, text), client.right) << text;
        }
    }
}

TEST(DialogTexts, EveryLabelOfTheAboutBoxShowsItsWholeText) {
    CAboutBox about;
    // Measured while the dialog runs, since its controls and their fonts exist only then.
    RunModal(about, [&] { ExpectEveryLabelWhole(about.GetSafeHwnd()); });
}

class MainDialogTexts : public ReaderTest {
protected:
    void SetUp() override { REQUIRE_DRIVER(sim); }
};

TEST_F(MainDialogTexts, TheRecordingStateShowsItsWholeText) {
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        HWND state = dlg.GetDlgItem(IDC_REC_STATE)->GetSafeHwnd();
        // Makes sure of the text first, so that the width measured below is that of what the
        // control shows.
        ASSERT_EQ(reader.Text(IDC_REC_STATE), "Recording...");
        RECT shown{};
        // The field is an edit control, which draws inside a formatting rectangle that can be
        // narrower than its client area.
        SendMessageW(state, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
        EXPECT_LE(TextWidth(state, "Recording..."), shown.right - shown.left);
        reader.Click(IDC_END);
    });
}

// The executable's resources, as Explorer and the dialog manager read them.
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    // 0409 is the language, US English, and 04B0 the code page, 1200 for Unicode; the strings are
    // filed under this pair.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // A string that is absent comes back empty and so fails the caller's comparison.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
        return {};
    }
    // The value points into block; returning a wstring copies it, so the result does not depend on
    // how long block lives.
    return static_cast<const wchar_t*>(value);
}

TEST(Resources, VersionBlockIconStringAndManifest) {
    wchar_t program[MAX_PATH] = {};
    // A null module means the running executable, so the resources checked are those linked into
    // this test program.
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    // The size is 0 when the program has no version block, and the next line then ends the test.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(program, nullptr));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(program, 0, static_cast<DWORD>(block.size()), block.data()));

    // Will point into block, so it is not freed and block must outlive it.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half holds two numbers of 16 bits: 0x00010000 is 1.0 and 0x00000001 is 0.1, together
    // version 1.0.0.1.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000U);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001U);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000U);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001U);
    EXPECT_EQ(VersionString(block, L"FileVersion"), L"1, 0, 0, 1");
    EXPECT_EQ(VersionString(block, L"ProductVersion"), L"1, 0, 0, 1");
    EXPECT_EQ(VersionString(block, L"FileDescription"), L"TeskVarnol_USB_reader MFC Application");
    EXPECT_EQ(VersionString(block, L"InternalName"), L"TeskVarnol_USB_reader");
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"TeskVarnol_USB_reader.EXE");
    EXPECT_EQ(VersionString(block, L"ProductName"), L"TeskVarnol_USB_reader Application");
    EXPECT_FALSE(VersionString(block, L"LegalCopyright").empty());

    wchar_t about[64] = {};
    LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUT, about, 64);
    EXPECT_EQ(std::wstring(about), L"&About TeskVarnol_USB_reader...");

    for (const int size : {32, 16}) {
        HICON icon = static_cast<HICON>(LoadImageW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        // Makes new bitmaps for the mask and the colours, which the caller has to delete, as is
        // done below.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, size);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        // Loaded without LR_SHARED, so the icon is the test's to destroy.
        DestroyIcon(icon);
    }

    // Type 24 is RT_MANIFEST, and 1 is the number under which Windows looks for a program's own
    // manifest.
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr);
}

} // namespace

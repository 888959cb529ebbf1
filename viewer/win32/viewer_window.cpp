/*
 * Runs the viewer's main window, from building its controls to turning messages into actions on
 * the plot, the recording list and the followed file. Windows hands messages to Procedure, which
 * finds the object in the window's user data and passes them to Handle; menu items, keys and the
 * cancel button meet in Command. The source works the other way, calling back with progress, a
 * finished load, growth, failure or a vanished file. When the data or the settings change, the
 * plot gets a new CurrentData. Code that changes the list's choice itself sets m_choosing
 * meanwhile and calls ChoiceChanged afterwards.
 */
#include "viewer/win32/viewer_window.h"

#include "commands/command_help.h"
#include "commands/recording_export.h"
#include "platform/win32/wide_text.h"
#include "viewer/date_question.h"
#include "viewer/export_path.h"
#include "viewer/recording_texts.h"
#include "viewer/win32/commands.h"
#include "viewer/win32/date_dialog.h"
#include "viewer/win32/export_progress.h"
#include "viewer/win32/plot_painter.h"
#include "viewer/win32/png_image.h"
#include "viewer/win32/viewer_font.h"
#include "viewer/window_texts.h"

#include <algorithm>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

namespace {

constexpr const wchar_t* kClassName = L"TeskVarnolViewer";

// Posted by the window to itself, to gather the many notices of one change of the choice into one
// update of the plot.
constexpr UINT kChoiceMessage = WM_APP + 10;
constexpr UINT_PTR kMessageTimer = 1;
constexpr UINT kMessageMs = 5000;
// A load that ends sooner than this shows no progress bar, which would only flicker.
constexpr ULONGLONG kProgressAfterMs = 500;
constexpr int kStatusParts = 3;
constexpr int kReadoutWidth = 420;
constexpr int kProgressWidth = 260;
constexpr int kCancelWidth = 70;
constexpr int kMargin = 4;
constexpr int kTitleHeight = 20;

std::string Name(const std::filesystem::path& path) {
    return Utf8(path.native());
}

// Help > About: what the program is, its version, and where more is told.
std::string AboutText() {
    return VersionText(kViewerProgram) +
           "\nPlots, follows and exports the recordings of the TeskVarnol USB reader and of "
           "teskvarnol-logger.\n\nREADME.txt beside the program is its guide; Help > Command "
           "line lists its options.";
}

// The full path of a file, as the status texts name it.
std::string FullName(const std::filesystem::path& path) {
    // With an error code absolute does not throw; when it fails, the path is shown as it was
    // given. The normal form is worked out from the text alone, so the file need not exist.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return Name(error ? path : full.lexically_normal());
}

// The text after each tab is only shown; the keys themselves work through Keys. The popups belong
// to the bar and the bar to the window that gets it, which destroys them with itself.
HMENU Menus() {
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kOpen, L"&Open...\tCtrl+O");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kExportCsv, L"Export recordings as &CSV...");
    AppendMenuW(file, MF_STRING, kExportVisibleCsv, L"Export &visible range as CSV...");
    AppendMenuW(file, MF_STRING, kExportPng, L"Export plot as &PNG...");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kQuit, L"&Quit");
    HMENU view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING, kFahrenheit, L"Degrees &Fahrenheit\tCtrl+F");
    AppendMenuW(view, MF_STRING, kOverlay, L"&Overlay recordings from their starts\tCtrl+L");
    AppendMenuW(view, MF_STRING, kDate, L"&Date of recording...");
    AppendMenuW(view, MF_STRING, kResetZoom, L"&Reset zoom\tCtrl+0");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, kCommandLine, L"&Command line...");
    AppendMenuW(help, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(help, MF_STRING, kAbout, L"&About");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
    return bar;
}

// The keys send the same ids as the menu items, so Command serves both. They act only if the
// message loop translates its messages with this table, which Accelerators hands out;
// m_accelerators destroys it.
HACCEL Keys() {
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'O', kOpen},    {FVIRTKEY | FCONTROL, 'F', kFahrenheit},
        {FVIRTKEY | FCONTROL, 'L', kOverlay}, {FVIRTKEY | FCONTROL, '0', kResetZoom},
        {FVIRTKEY | FCONTROL, 'Q', kQuit},
    };
    return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

// The control starts without a size, and Layout gives it its place. For a child window the menu
// argument carries the id that comes back in WM_COMMAND and WM_NOTIFY. The font stays the caller's
// and must outlive the control.
HWND Child(HWND parent, const wchar_t* windowClass, DWORD style, int id, HFONT font,
           DWORD extendedStyle = 0) {
    HWND child = CreateWindowExW(extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0,
                                 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return child;
}

// The days since 1970-01-01 of the local date the file was last written on.
std::int64_t ModifiedDate(const std::filesystem::path& path) {
    // File times are in UTC, so the time is converted before its day is taken: a file written on 1
    // January at 23:30 UTC counts as 2 January in a zone one hour ahead.
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes) ||
        !FileTimeToSystemTime(&attributes.ftLastWriteTime, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        // If any of the three steps fails, as for a file that does not exist, today's local date
        // stands in.
        GetLocalTime(&local);
    }
    // Counts whole days from the epoch: 1970-01-01 gives 0 and 1970-01-02 gives 1.
    return std::chrono::sys_days(std::chrono::year_month_day{std::chrono::year(local.wYear),
                                                             std::chrono::month(local.wMonth),
                                                             std::chrono::day(local.wDay)})
        .time_since_epoch()
        .count();
}

} // namespace

// The source is made before Create runs, because ShowProblems at the end of Create already reads
// its file. Its callbacks hold this object's address, so the source must not outlive the window
// object.
ViewerWindow::ViewerWindow()
    : m_font(ViewerFont()), m_accelerators(Keys()),
      m_source(std::make_unique<FollowedRecording>(FollowedRecording::Events{
          [this](int permille) { ShowProgress(permille); }, [this] { ShowLoaded(); },
          [this](std::size_t firstChanged) { ShowGrown(firstChanged); },
          [this](const std::string& reason) { ShowFailure(reason); },
          [this](bool gone) {
              SetFollowState(gone ? DeletedText(FullName(m_source->Path()))
                                  : FollowingText(FullName(m_source->Path())));
          }})) {
    Create();
}

// The source goes first, so that none of its callbacks can reach a plot or a window that is
// already gone. DestroyWindow still sends messages to Handle, which by then must not touch m_plot.
ViewerWindow::~ViewerWindow() {
    m_source.reset();
    m_plot.reset();
    DestroyWindow(m_window);
}

void ViewerWindow::Create() {
    // A window class can be registered only once in a process under one name; the static makes a
    // second ViewerWindow use the first one's registration.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &ViewerWindow::Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour stands in for a brush when it is passed as its index plus one.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    // The window is created hidden; the caller has to show it. WS_EX_ACCEPTFILES brings the
    // WM_DROPFILES messages, and WS_CLIPCHILDREN keeps the background from being painted over the
    // children.
    m_window = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, L"",
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                               1100, 760, nullptr, Menus(), GetModuleHandleW(nullptr), nullptr);
    // From here on Procedure passes messages to this object. Those sent during creation go to
    // DefWindowProcW, so a WM_SIZE cannot reach Layout while the children it moves do not exist.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The plot's readout goes to the middle part of the status bar. The callback reads m_status
    // when it is called, since the status bar is created only further down.
    m_plot = std::make_unique<PlotWindow>(m_window, m_font.get(), [this](const std::string& text) {
        SendMessageW(m_status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    });
    m_recordings = std::make_unique<RecordingList>(m_window, kRecordingsList, m_font.get());
    m_problemsTitle = Child(m_window, L"STATIC", SS_LEFT, 0, m_font.get());
    // LBS_NOTIFY is what makes a double click arrive as LBN_DBLCLK. The list is not sorted, as
    // ShowProblemPlace takes a row's number for the index of its problem in the file.
    m_problems = Child(m_window, L"LISTBOX",
                       WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       kProblemsList, m_font.get(), WS_EX_CLIENTEDGE);
    m_status = Child(m_window, STATUSCLASSNAMEW, SBARS_SIZEGRIP, 0, m_font.get());
    // The bar and the cancel button are children of the status bar, so they lie on top of its last
    // part. Both start hidden until ShowProgress shows them.
    m_progress = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, m_status, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_progress, PBM_SETRANGE32, 0, FollowedRecording::kProgressScale);
    m_cancelLoad =
        CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, m_status,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelLoad)),
                        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_cancelLoad, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), TRUE);
    ShowProblems();
}

LRESULT CALLBACK ViewerWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until Create has stored the object.
    auto* self = reinterpret_cast<ViewerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr ? self->Handle(message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ViewerWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_COMMAND:
        // The cancel button lies in the status bar, which tells its parent.
        if (LOWORD(wParam) == kProblemsList) {
            // Other notices of the list are dropped. Without a selected row LB_GETCURSEL gives -1,
            // which ShowProblemPlace turns away.
            if (HIWORD(wParam) == LBN_DBLCLK) {
                ShowProblemPlace(static_cast<int>(SendMessageW(m_problems, LB_GETCURSEL, 0, 0)));
            }
            return 0;
        }
        // Menu items, keys and the cancel button are told apart by id alone; the code in the high
        // word is not looked at.
        Command(LOWORD(wParam));
        return 0;
    case WM_NOTIFY:
        Notified(*reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    case kChoiceMessage:
        // Cleared first, so that a change of the choice from now on posts a message of its own.
        m_choiceWaiting = false;
        ChoiceChanged();
        return 0;
    case WM_TIMER:
        if (wParam == kMessageTimer) {
            // A timer of Windows repeats until it is killed, and the message has to give way to
            // the file's state only once.
            KillTimer(m_window, kMessageTimer);
            SetFollowState(m_followState);
        }
        return 0;
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        // The first call only asks for the length, which leaves out the closing null, hence the 1
        // more; the second gives the number of characters copied. For a path of 8 characters the
        // buffer has 9 and is cut back to 8. Only the first of several dropped files is opened.
        std::wstring name(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
        // Frees the memory of the drop, so the name must have been copied before.
        DragFinish(drop);
        Open(name);
        return 0;
    }
    case WM_CLOSE:
        // Destroying the window brings WM_DESTROY, whose quit message ends the message loop. The
        // ViewerWindow object itself lives on until its owner destroys it.
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void ViewerWindow::Layout() {
    RECT client{};
    GetClientRect(m_window, &client);
    // On WM_SIZE a status bar places itself along the bottom of its parent, whatever size it is
    // told. This comes before its height is measured, as the rest is laid out above it.
    SendMessageW(m_status, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(m_status, &status);
    const int statusHeight = status.bottom - status.top;
    const int width = client.right;
    // With a client area of 1000 by 700 and a status bar 20 high, 680 remain: the plot takes 453,
    // the lists start at 457 and are 219 high, the recordings are 592 wide, and the problems start
    // at 600 and are 396 wide. The limits at 0 hold when the window is smaller than its margins.
    const int height = std::max(0, static_cast<int>(client.bottom) - statusHeight);
    const int plotHeight = height * 2 / 3;
    const int below = plotHeight + kMargin;
    const int belowHeight = std::max(0, height - below - kMargin);
    const int listWidth = (width - 3 * kMargin) * 3 / 5;
    MoveWindow(m_plot->Handle(), 0, 0, width, plotHeight, TRUE);
    MoveWindow(m_recordings->Handle(), kMargin, below, listWidth, belowHeight, TRUE);
    const int problemsLeft = 2 * kMargin + listWidth;
    const int problemsWidth = std::max(0, width - problemsLeft - kMargin);
    MoveWindow(m_problemsTitle, problemsLeft, below + 2, problemsWidth, kTitleHeight - 4, TRUE);
    MoveWindow(m_problems, problemsLeft, below + kTitleHeight, problemsWidth,
               std::max(0, belowHeight - kTitleHeight), TRUE);
    // The numbers are the right edges of the parts, not their widths, and -1 means the end of the
    // bar. At a width of 1000 they are 250 and 670: messages up to 250, the readout up to 670, the
    // progress after it.
    const int parts[kStatusParts] = {
        std::max(0, width - kReadoutWidth - kProgressWidth - kCancelWidth),
        std::max(0, width - kProgressWidth - kCancelWidth), -1};
    SendMessageW(m_status, SB_SETPARTS, kStatusParts, reinterpret_cast<LPARAM>(parts));
    RECT part{};
    // Asked only after the parts are set, and given in the status bar's own coordinates, which are
    // also those of the progress bar and the button as its children.
    SendMessageW(m_status, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part));
    MoveWindow(m_progress, part.left + 2, part.top + 2, kProgressWidth - 8,
               part.bottom - part.top - 4, TRUE);
    MoveWindow(m_cancelLoad, part.left + kProgressWidth - 4, part.top + 1, kCancelWidth - 6,
               part.bottom - part.top - 2, TRUE);
}

void ViewerWindow::Command(int id) {
    switch (id) {
    case kOpen:
        ChooseFile();
        break;
    case kExportCsv:
        ChooseCsvExport(false);
        break;
    case kExportVisibleCsv:
        ChooseCsvExport(true);
        break;
    case kExportPng:
        ChoosePngExport();
        break;
    case kQuit:
        // Posted, not sent, so that this command has returned before the window is destroyed.
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        break;
    case kFahrenheit:
        // The flag is turned before the plot is changed, because CurrentData reads it.
        ToggleMenuItem(kFahrenheit, m_fahrenheit);
        m_recordings->SetFahrenheit(m_source->File(), m_fahrenheit);
        m_plot->Change([&](PlotView& view) { view.ChangeUnit(CurrentData()); });
        break;
    case kOverlay:
        ToggleMenuItem(kOverlay, m_overlay);
        m_plot->Change([&](PlotView& view) { view.SetData(CurrentData()); });
        break;
    case kDate:
        ChooseDate();
        break;
    case kResetZoom:
        m_plot->Change([](PlotView& view) { view.ResetZoom(); });
        break;
    case kCommandLine:
        MessageBoxW(m_window, Wide(HelpText(kViewerProgram)).c_str(), L"Command line",
                    MB_OK | MB_ICONINFORMATION);
        break;
    case kAbout:
        MessageBoxW(m_window, Wide(AboutText()).c_str(), L"About the TeskVarnol recording viewer",
                    MB_OK | MB_ICONINFORMATION);
        break;
    case kCancelLoad:
        m_source->CancelLoading();
        FinishProgress();
        // Not a passing message: it stays, as no timer is set to replace it.
        ShowMessage(kReadingCancelled, false);
        break;
    default:
        break;
    }
}

void ViewerWindow::ToggleMenuItem(int id, bool& state) {
    // The caller's flag and the check mark change together here, so the menu shows what
    // CurrentData uses.
    state = !state;
    CheckMenuItem(GetMenu(m_window), static_cast<UINT>(id), state ? MF_CHECKED : MF_UNCHECKED);
}

void ViewerWindow::Notified(const NMHDR& header) {
    if (header.idFrom != kRecordingsList || header.code != LVN_ITEMCHANGED) {
        return;
    }
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // Only a change of the selected state counts. A row that goes from focused (1) to focused and
    // selected (3) differs in the bit 2 and passes; one that merely gains the focus does not. A
    // negative row means that all rows changed, and goes through without the test.
    if (change.iItem >= 0 && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) == 0) {
        return;
    }
    // The list sends its notices while Show or Choose still runs, so the flag catches those the
    // program causes. Whoever sets it calls ChoiceChanged itself.
    if (m_choosing) {
        return;
    }
    // One change of the choice tells of each row it touches: the plot follows
    // once they are all told.
    if (!m_choiceWaiting) {
        m_choiceWaiting = true;
        PostMessageW(m_window, kChoiceMessage, 0, 0);
    }
}

void ViewerWindow::ChoiceChanged() {
    m_plot->Change([&](PlotView& view) { view.SetData(CurrentData()); });
}

void ViewerWindow::Open(const std::filesystem::path& path, bool named) {
    // Kept for ShowFailure, which may come long after this call and shows a box only for a file
    // that was asked for.
    m_named = named;
    FinishProgress();
    m_followState.clear();
    // A date given for the previous file must not carry over to this one, neither here nor in the
    // list.
    m_firstDate.reset();
    m_recordings->SetFirstDate(RecordingFile{}, std::nullopt);
    m_source->Open(path);
    m_choosing = true;
    m_recordings->Show(RecordingFile{});
    m_choosing = false;
    // While the source is loading, CurrentData is empty, so the old file's curves do not stay on
    // the plot.
    ChoiceChanged();
    UpdateTitle();
    ShowProblems();
    // Comes before the message about a missing file, since both write to the same part of the
    // status bar.
    SetFollowState({});
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) {
        ShowMessage(MissingText(FullName(path), named), false);
    }
}

void ViewerWindow::UpdateTitle() {
    SetWindowTextW(m_window, Wide(WindowTitle(Name(m_source->Path().filename()))).c_str());
}

void ViewerWindow::ShowMessage(const std::string& text, bool passing) {
    SendMessageW(m_status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    // Stops the timer of an earlier message, which would otherwise wipe this one too soon.
    // m_followState is left alone, so that the timer can bring it back.
    KillTimer(m_window, kMessageTimer);
    if (passing) {
        SetTimer(m_window, kMessageTimer, kMessageMs, nullptr);
    }
}

void ViewerWindow::SetFollowState(const std::string& text) {
    // Remembered as well as shown: if a message's timer is still running, it later writes this
    // newer text again.
    m_followState = text;
    SendMessageW(m_status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void ViewerWindow::ChooseFile() {
    // Room for the longest path Windows allows. The nulls matter too, as the dialog takes the
    // buffer's content for the name to start with.
    std::wstring name(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_window;
    dialog.lpstrFilter = L"Recordings (*.txt;*.csv)\0*.txt;*.csv\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = L"Open a recording file";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (GetOpenFileNameW(&dialog)) {
        // The string still has its full 32768 characters; without the cut the path would carry the
        // nulls behind the name.
        name.resize(name.find(L'\0'));
        Open(name);
    }
}

std::optional<std::pair<std::filesystem::path, int>>
ViewerWindow::AskExportPath(const std::wstring& title, const std::vector<std::string>& filters,
                            const std::string& suffix) {
    // The dialog wants pairs of a name and a pattern, each closed by a null, and one more null at
    // the end, which c_str supplies.
    std::wstring filter;
    for (const std::string& name : filters) {
        filter += Wide(name) + L'\0' + L"*." + Wide(suffix) + L'\0';
    }
    // The dialog starts with a name beside the source; the resize then fills the rest with nulls
    // and makes room for a longer choice.
    std::wstring name = ExportPathBeside(m_source->Path(), suffix).native();
    name.resize(32768, L'\0');
    const std::wstring extension = Wide(suffix);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_window;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    // OFN_NOCHANGEDIR keeps the current directory, on which the meaning of a relative path
    // depends, as in FullName.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    name.resize(name.find(L'\0'));
    // The dialog counts its filters from 1; the result is the index into the filters passed in, so
    // the second one gives 1.
    return std::pair{std::filesystem::path(name), static_cast<int>(dialog.nFilterIndex) - 1};
}

void ViewerWindow::ChooseCsvExport(bool visible) {
    const auto chosen =
        AskExportPath(visible ? L"Export visible range as CSV" : L"Export recordings as CSV",
                      {kCsvFiles, kSpreadsheetCsvFiles}, "csv");
    if (!chosen) {
        return;
    }
    // Gathered after the dialog has closed, because the file may have grown while it was open.
    // Without a visible range each chosen recording is taken whole: recording 2 with 500 readings
    // becomes {2, 0, 500}.
    std::vector<ReadingRun> runs;
    if (visible) {
        runs = m_plot->View().VisibleRuns();
    } else {
        for (const std::size_t index : m_recordings->Chosen()) {
            runs.push_back({index, 0, m_source->File().recordings[index].readingCount});
        }
    }
    std::string reason;
    const ExportResult result = ExportRuns(
        chosen->first, runs, chosen->second == 1 ? SpreadsheetFormOfLocale() : CsvForm{}, reason);
    ShowOutcome(result, chosen->first, reason);
}

ExportResult ViewerWindow::ExportRuns(const std::filesystem::path& path,
                                      const std::vector<ReadingRun>& runs, const CsvForm& form,
                                      std::string& reason) {
    ExportProgress progress(m_window, m_font.get(), path.native());
    // The progress runs the message loop, which must not change the readings
    // under the export.
    m_source->SetPaused(true);
    const ExportResult written = ExportTo(
        m_source->Path(), path,
        [&](std::ostream& out) {
            const bool finished = WriteCsv(
                out, m_source->File(), std::span<const ReadingRun>(runs),
                [&](std::size_t done, std::size_t total) { return progress.Wrote(done, total); },
                m_firstDate, form);
            // A run that was stopped is told apart from a stream that failed, for instance on a
            // full disk, because ShowOutcome reports on the result it gets.
            if (!finished) {
                return ExportResult::Cancelled;
            }
            return out ? ExportResult::Written : ExportResult::Failed;
        },
        &reason);
    // Reached after a cancelled or failed export too; otherwise the file would no longer be
    // followed.
    m_source->SetPaused(false);
    return written;
}

void ViewerWindow::ChoosePngExport() {
    const auto chosen = AskExportPath(L"Export plot as PNG", {kPngImages}, "png");
    if (!chosen) {
        return;
    }
    std::string reason;
    const ExportResult result = ExportPng(chosen->first, reason);
    ShowOutcome(result, chosen->first, reason);
}

ExportResult ViewerWindow::ExportPng(const std::filesystem::path& path, std::string& reason) {
    RECT plot{};
    GetClientRect(m_plot->Handle(), &plot);
    // The window's DC serves only as the model for the one in memory and is given back at once.
    HDC screen = GetDC(m_window);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(m_window, screen);
    const Selected font(dc, m_font.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // What the picture says above the plot: the file, the time range and the
    // figures of the view.
    const int band = 2 * metrics.tmHeight + 10;
    const int width = std::max(1, static_cast<int>(plot.right));
    const int height = std::max(1, static_cast<int>(plot.bottom) + band);
    BITMAPINFO format{};
    // The negative height puts the top row first in memory. At 32 bits a pixel takes 4 bytes, so
    // the rows follow each other without padding.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    const GdiObject<HBITMAP> bitmap(
        CreateDIBSection(dc, &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
    ExportResult result = ExportResult::Failed;
    if (bitmap) {
        const Selected selected(dc, bitmap.get());
        const RECT whole{0, 0, width, height};
        // A new bitmap is all zeros, which is black, so the band needs its white background before
        // the text.
        FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const std::vector<std::string> caption =
            m_plot->View().ExportCaption(Name(m_source->Path().filename()));
        for (std::size_t i = 0; i < caption.size(); ++i) {
            DrawTextAt(dc, 8, 6 + metrics.tmAscent + static_cast<int>(i) * metrics.tmHeight,
                       caption[i], PlotColors::kText);
        }
        m_plot->PaintInto(dc, {0, band, width, height - band});
        // The cursors as the window shows them, below the caption.
        POINT origin{};
        // PaintCursors gets no rectangle to draw in, so the origin is moved down by the height of
        // the band and put back afterwards.
        SetViewportOrgEx(dc, 0, band, &origin);
        m_plot->PaintCursors(dc);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        // GDI may hold drawing calls back in a batch; they must be finished before WritePng reads
        // the pixels straight from memory.
        GdiFlush();
        result = ExportTo(
            m_source->Path(), path,
            [&](std::ostream& out) {
                return WritePng(out, pixels, width, height, &reason) && out ? ExportResult::Written
                                                                            : ExportResult::Failed;
            },
            &reason);
    } else {
        reason = SystemReason(GetLastError());
    }
    DeleteDC(dc);
    return result;
}

void ViewerWindow::ShowOutcome(ExportResult result, const std::filesystem::path& path,
                               const std::string& reason) {
    const ExportOutcome outcome = ExportOutcomeText(result, Name(path), reason);
    if (outcome.box) {
        Warn(outcome.text);
    } else {
        ShowMessage(outcome.text);
    }
}

void ViewerWindow::Warn(const std::string& text) {
    // The length leaves out the closing null that GetWindowTextW writes, so the buffer has one
    // character more and is then cut to what was copied.
    const int length = GetWindowTextLengthW(m_window);
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(m_window, title.data(), length + 1)));
    MessageBoxW(m_window, Wide(text).c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

void ViewerWindow::SetFirstDate(std::optional<std::int64_t> firstDate) {
    // Set before the plot is changed, because CurrentData passes it on. The source and the list
    // take the date inside the callback, when MoveTimeline asks for the new data.
    m_firstDate = firstDate;
    m_plot->Change([&](PlotView& view) {
        view.MoveTimeline([&] {
            m_source->KnowFirstDate(firstDate);
            m_recordings->SetFirstDate(m_source->File(), firstDate);
            return CurrentData();
        });
    });
}

void ViewerWindow::ChooseDate() {
    const auto question =
        AskDateOf(m_source->File(), m_recordings->Chosen(), m_source->FirstDate().has_value(),
                  m_firstDate, ModifiedDate(m_source->Path()));
    // The answer is either a text that says why no date can be asked for, or the question to put
    // to the user.
    if (const auto* why = std::get_if<std::string>(&question)) {
        ShowMessage(*why);
        return;
    }
    const DateQuestion& asked = std::get<DateQuestion>(question);
    // A cancelled dialog gives no date and changes nothing. The answer is turned into the date of
    // the file's first day, the form in which m_firstDate is kept.
    if (const std::optional<std::int64_t> date = AskDate(m_window, asked)) {
        SetFirstDate(asked.FirstDateFor(*date));
    }
}

void ViewerWindow::TakeDateFromTheRows() {
    // A date found in the rows replaces one the user gave. The plot is not told here; ShowLoaded
    // and ShowGrown both hand it new data afterwards.
    if (m_source->FirstDate() && m_source->FirstDate() != m_firstDate) {
        m_firstDate = m_source->FirstDate();
        m_recordings->SetFirstDate(m_source->File(), m_firstDate);
    }
}

PlotData ViewerWindow::CurrentData() const {
    // Nothing to say of a file until it is read.
    if (m_source->Loading()) {
        return {};
    }
    // The file and the pyramid are passed as pointers into the source, not as copies, so the
    // source must keep them alive while the plot uses them.
    return {&m_source->File(), &m_source->Pyramid(), m_recordings->Chosen(),
            m_fahrenheit,      m_firstDate,          m_overlay};
}

void ViewerWindow::ShowLoaded() {
    FinishProgress();
    TakeDateFromTheRows();
    // Clears what was left in the status bar and stops its timer, before the follow state is
    // written at the end.
    ShowMessage({}, false);
    m_choosing = true;
    m_recordings->Show(m_source->File());
    m_choosing = false;
    ChoiceChanged();
    ShowProblems();
    SetFollowState(FollowingText(FullName(m_source->Path())));
}

void ViewerWindow::ShowGrown(std::size_t firstChanged) {
    // The rows and the choice are taken before Update adds the new recordings, or there would be
    // nothing to compare with.
    const std::size_t rowsBefore = m_recordings->Rows();
    const bool lastChosen =
        rowsBefore > 0 && m_recordings->Chosen() == std::vector<std::size_t>{rowsBefore - 1};
    // A file created empty shows its dates with its first row.
    TakeDateFromTheRows();
    m_recordings->Update(m_source->File(), firstChanged);
    ShowProblems();
    // Watching the newest recording goes on with the one the reader started since.
    if ((lastChosen || rowsBefore == 0) && m_recordings->Rows() > rowsBefore) {
        m_choosing = true;
        m_recordings->Choose(m_recordings->Rows() - 1, true);
        m_choosing = false;
        ChoiceChanged();
        return;
    }
    m_plot->Change([&](PlotView& view) { view.DataGrew(CurrentData()); });
}

void ViewerWindow::ShowProblems() {
    const RecordingFile& file = m_source->File();
    // The number of rows already in the list says where to go on: with 5 shown and 7 in the file,
    // only the problems at 5 and 6 are added. More rows than problems means that they belong to
    // other content, so the list starts afresh.
    auto shown = static_cast<std::size_t>(SendMessageW(m_problems, LB_GETCOUNT, 0, 0));
    if (shown > file.problems.size()) {
        SendMessageW(m_problems, LB_RESETCONTENT, 0, 0);
        shown = 0;
    }
    for (std::size_t i = shown; i < file.problems.size(); ++i) {
        SendMessageW(m_problems, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Wide(ProblemText(file, file.problems[i])).c_str()));
    }
    SetWindowTextW(m_problemsTitle, Wide(ProblemsTitle(file)).c_str());
}

void ViewerWindow::ShowProblemPlace(int index) {
    const RecordingFile& file = m_source->File();
    if (index < 0 || static_cast<std::size_t>(index) >= file.problems.size()) {
        return;
    }
    const auto place = file.PlaceOfLine(file.problems[static_cast<std::size_t>(index)].line);
    if (!place) {
        ShowMessage(kNoReadingsToShow);
        return;
    }
    const std::vector<std::size_t> chosen = m_recordings->Chosen();
    // A choice that already holds the recording is left as it is. Otherwise ChoiceChanged runs at
    // once and not by a posted message, so that the plot has the recording before it is centred on
    // the reading.
    if (std::find(chosen.begin(), chosen.end(), place->first) == chosen.end()) {
        m_choosing = true;
        m_recordings->Choose(place->first, false);
        m_choosing = false;
        ChoiceChanged();
    }
    m_plot->Change([&](PlotView& view) { view.CenterOn(file.readings[place->second].Seconds()); });
}

void ViewerWindow::ShowProgress(int permille) {
    // 0 means that no load is being timed; the first report starts the clock. If that is at 10000
    // ms, a report at 10400 shows nothing yet and one at 10500 shows the bar, unless it already
    // reports the end.
    if (m_loadStarted == 0) {
        m_loadStarted = GetTickCount64();
    }
    SendMessageW(m_progress, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
    // Shown only once the reading has taken a while.
    if (!IsWindowVisible(m_progress) && GetTickCount64() - m_loadStarted >= kProgressAfterMs &&
        permille < FollowedRecording::kProgressScale) {
        ShowWindow(m_progress, SW_SHOW);
        ShowWindow(m_cancelLoad, SW_SHOW);
    }
}

void ViewerWindow::FinishProgress() {
    // Lets the next load start its own clock; with the old start its bar would appear at once.
    m_loadStarted = 0;
    ShowWindow(m_progress, SW_HIDE);
    ShowWindow(m_cancelLoad, SW_HIDE);
}

void ViewerWindow::ShowFailure(const std::string& reason) {
    FinishProgress();
    const std::string text = CannotReadText(FullName(m_source->Path()), reason);
    ShowMessage(text, false);
    if (m_named) {
        Warn(text);
    }
}

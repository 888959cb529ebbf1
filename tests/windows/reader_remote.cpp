// Drives a running reader from outside, as its user would, and writes down what
// it shows: every box it opens (caption, whether it has an icon, text), the
// texts and enable states of the main dialog's controls.
//   reader_remote LOG STEP...
// Steps:
//   boxes        answers every box with OK until the main dialog has been alone
//                and idle for a while, writing each box down
//   box          the same, waiting first for at least one box to open
//   lone-box     waits for a box of a program that shows no main dialog, writes
//                it down and answers it with OK
//   click:ID     clicks the main dialog's control ID
//   enter        presses Enter on the control that has the focus, writing down
//                its ID
//   sleep:MS     waits
//   state        writes the device status, the value fields and the buttons'
//                enable states
//   sysmenu:CMD  sends the window-menu command CMD (a number) to the main dialog
//   type:ID:TEXT puts TEXT into the main dialog's field ID, as typing would
//   gone         waits until the main dialog has gone
//   new          waits for a main dialog that was not there when the remote
//                started, and acts on that one from then on (of two readers, the
//                one started last)
// Steps act on the first main dialog found, until `new` picks one. Exits with 1
// when the main dialog never appears.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

constexpr int kStartId = 1000;
constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr auto kQuiet = std::chrono::milliseconds(1000);
constexpr auto kGiveUp = std::chrono::seconds(60);

// Asks the window itself: GetWindowText does not, for another process's window,
// and an edit field keeps its text to itself.
std::string Text(HWND window) {
    wchar_t buffer[512] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 5000,
                        &copied);
    std::string text;
    for (const wchar_t* c = buffer; *c != L'\0'; ++c) {
        text += *c <= 0xFF ? static_cast<char>(*c) : '?';
    }
    return text;
}

std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::string text;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        text += static_cast<char>(*c);
    }
    return text;
}

std::vector<HWND> DialogWindows() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) {
            if (IsWindowVisible(window) && ClassOf(window) == "#32770") {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<HWND> MainDialogs() {
    std::vector<HWND> found;
    for (HWND window : DialogWindows()) {
        if (GetDlgItem(window, kStartId) != nullptr) {
            found.push_back(window);
        }
    }
    return found;
}

// The main dialog that `new` picked, once it has.
HWND g_picked = nullptr;

HWND MainDialog() {
    if (g_picked != nullptr) {
        return IsWindow(g_picked) && IsWindowVisible(g_picked) ? g_picked : nullptr;
    }
    const std::vector<HWND> found = MainDialogs();
    return found.empty() ? nullptr : found.front();
}

bool PickNewMainDialog(const std::set<HWND>& before) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kGiveUp) {
        for (HWND window : MainDialogs()) {
            if (!before.contains(window)) {
                g_picked = window;
                return true;
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

HWND OpenBox() {
    for (HWND window : DialogWindows()) {
        if (GetDlgItem(window, kStartId) == nullptr) {
            return window;
        }
    }
    return nullptr;
}

// The box's static texts, and whether one of its statics shows an icon.
std::string Describe(HWND box) {
    struct Found {
        std::string text;
        bool icon = false;
    } found;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) {
            auto& found = *reinterpret_cast<Found*>(data);
            if (ClassOf(child) != "Static") {
                return TRUE;
            }
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            if ((style & SS_TYPEMASK) == SS_ICON) {
                found.icon = found.icon || (IsWindowVisible(child) &&
                                            SendMessageW(child, STM_GETICON, 0, 0) != 0);
            } else if (const std::string text = Text(child); !text.empty()) {
                found.text += found.text.empty() ? text : " " + text;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return Text(box) + " | " + (found.icon ? "icon" : "no icon") + " | " + found.text;
}

bool AnswerBoxes(std::ofstream& log, bool awaitOne) {
    const auto start = std::chrono::steady_clock::now();
    auto quietSince = std::chrono::steady_clock::now();
    std::set<HWND> answered;
    while (std::chrono::steady_clock::now() - start < kGiveUp) {
        if (HWND box = OpenBox(); box != nullptr) {
            if (answered.insert(box).second) {
                awaitOne = false;
                log << "box: " << Describe(box) << '\n';
                log.flush();
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            quietSince = std::chrono::steady_clock::now();
        } else {
            answered.clear();
            if (!awaitOne && MainDialog() != nullptr &&
                std::chrono::steady_clock::now() - quietSince > kQuiet) {
                return true;
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool AnswerLoneBox(std::ofstream& log) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kGiveUp) {
        if (HWND box = OpenBox(); box != nullptr) {
            log << "box: " << Describe(box) << '\n';
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

void WriteState(std::ofstream& log, HWND dialog) {
    log << "status: " << Text(GetDlgItem(dialog, 1006)) << '\n';
    log << "values: C=" << Text(GetDlgItem(dialog, 1002)) << " F=" << Text(GetDlgItem(dialog, 1003))
        << " Ohm=" << Text(GetDlgItem(dialog, 1004)) << '\n';
    log << "heartbeat: " << SendMessageW(GetDlgItem(dialog, 1008), BM_GETCHECK, 0, 0) << '\n';
    log << "enabled:";
    for (const auto& [name, id] :
         {std::pair{"Start", 1000}, std::pair{"Stop", 1001}, std::pair{"REC", 1012},
          std::pair{"END", 1013}, std::pair{"Exit", 1005}}) {
        log << ' ' << name << '=' << (IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0);
    }
    log << '\n';
}

// Enter as the keyboard sends it, to the control that has the focus: the keys
// pass through the reader's own message loop and dialog manager, as typed ones
// do. Writes down which control had the focus.
void PressEnter(std::ofstream& log, HWND dialog) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    log << "focus: " << GetDlgCtrlID(thread.hwndFocus) << '\n';
    constexpr LPARAM kScanCode = 0x1C << 16;
    constexpr LPARAM kReleased = LPARAM{3} << 30;
    PostMessageW(thread.hwndFocus, WM_KEYDOWN, VK_RETURN, kScanCode | 1);
    PostMessageW(thread.hwndFocus, WM_KEYUP, VK_RETURN, kScanCode | kReleased | 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: reader_remote LOG STEP...\n");
        return 2;
    }
    std::ofstream log(argv[1], std::ios::app);
    const std::vector<HWND> atStart = MainDialogs();
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "new") {
            if (!PickNewMainDialog({atStart.begin(), atStart.end()})) {
                log << "no new main dialog\n";
                return 1;
            }
            continue;
        }
        if (step == "boxes" || step == "box") {
            if (!AnswerBoxes(log, step == "box")) {
                log << "no main dialog\n";
                return 1;
            }
            continue;
        }
        if (step == "lone-box") {
            if (!AnswerLoneBox(log)) {
                log << "no box\n";
                return 1;
            }
            continue;
        }
        if (step == "gone") {
            const auto start = std::chrono::steady_clock::now();
            while (MainDialog() != nullptr) {
                if (std::chrono::steady_clock::now() - start > kGiveUp) {
                    log << "the main dialog stays open\n";
                    return 1;
                }
                std::this_thread::sleep_for(kPoll);
            }
            continue;
        }
        HWND dialog = MainDialog();
        if (dialog == nullptr) {
            log << "no main dialog for " << step << '\n';
            return 1;
        }
        if (step.starts_with("click:")) {
            PostMessageW(GetDlgItem(dialog, std::stoi(step.substr(6))), BM_CLICK, 0, 0);
        } else if (step.starts_with("sleep:")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(step.substr(6))));
        } else if (step == "state") {
            WriteState(log, dialog);
        } else if (step.starts_with("type:")) {
            const std::size_t colon = step.find(':', 5);
            const std::string typed = step.substr(colon + 1);
            const std::wstring wide(typed.begin(), typed.end());
            SendMessageW(GetDlgItem(dialog, std::stoi(step.substr(5, colon - 5))), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(wide.c_str()));
        } else if (step == "enter") {
            PressEnter(log, dialog);
        } else if (step.starts_with("sysmenu:")) {
            PostMessageW(dialog, WM_SYSCOMMAND, std::stoul(step.substr(8)), 0);
        } else {
            log << "unknown step " << step << '\n';
            return 2;
        }
        log.flush();
    }
    return 0;
}

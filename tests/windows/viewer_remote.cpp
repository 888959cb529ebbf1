// Drives a running viewer from outside, as its user would, and writes down what
// it shows: its title, the list of recordings, the problems, the status bar.
//   viewer_remote LOG STEP...
// Steps:
//   window              waits for the viewer's window
//   status-is:TEXT      waits until the status bar begins with TEXT
//   rows-at-least:N     waits until the list has N rows
//   list                writes the list's column titles and rows
//   status              writes the title, the status bar and the problems
//   command:ID          sends the menu command ID
//   save:ID:FILTER:PATH sends the menu command ID and, in the save dialog that
//                       opens, chooses the FILTER-th form (from 1) and PATH
//   date:YYYY-MM-DD     gives View > Date of recording that date
//   cursor:X            Shift+clicks the plot X pixels from its left, half way
//                       down: a cursor on the nearest reading
//   sleep:MS            waits
//   quit                closes the window and waits until it has gone
// Exits with 1 when something waited for never comes.

#include "platform/win32/wide_text.h"
#include "viewer/win32/commands.h"

#include <windows.h>
// The common controls' header needs the system's types before it.
#include <chrono>
#include <commctrl.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr auto kGiveUp = std::chrono::seconds(60);
// The file dialog's name field and list of forms, as the system numbers them.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;
constexpr int kFormsCombo = 0x470;

// Asks the window itself, as WM_GETTEXT crosses processes.
std::string Text(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK,
                        5000, &copied);
    return Utf8(buffer);
}

// Memory in the viewer's process, for the common controls' messages, whose
// pointers the system passes on as they are.
class RemoteMemory {
public:
    explicit RemoteMemory(HWND window) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        m_process =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
        m_memory = VirtualAllocEx(m_process, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteMemory() {
        VirtualFreeEx(m_process, m_memory, 0, MEM_RELEASE);
        CloseHandle(m_process);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    static constexpr std::size_t kTextAt = 1024;
    static constexpr std::size_t kTextLength = 2048;

    void* At(std::size_t offset) const { return static_cast<char*>(m_memory) + offset; }
    void Write(const void* bytes, std::size_t size) const {
        WriteProcessMemory(m_process, m_memory, bytes, size, nullptr);
    }
    std::string TextThere() const {
        std::wstring text(kTextLength, L'\0');
        ReadProcessMemory(m_process, At(kTextAt), text.data(), kTextLength * sizeof(wchar_t),
                          nullptr);
        return Utf8(std::wstring_view(text.c_str()));
    }

private:
    static constexpr std::size_t kSize = kTextAt + kTextLength * sizeof(wchar_t);
    HANDLE m_process = nullptr;
    void* m_memory = nullptr;
};

HWND Viewer() {
    return FindWindowW(L"TeskVarnolViewer", nullptr);
}

HWND ChildOfClass(HWND parent, const wchar_t* className) {
    return FindWindowExW(parent, nullptr, className, nullptr);
}

std::string ListText(HWND list, const RemoteMemory& memory, int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = static_cast<wchar_t*>(memory.At(RemoteMemory::kTextAt));
    item.cchTextMax = static_cast<int>(RemoteMemory::kTextLength);
    memory.Write(&item, sizeof item);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(memory.At(0)));
    return memory.TextThere();
}

std::string ColumnTitle(HWND list, const RemoteMemory& memory, int column) {
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT;
    entry.pszText = static_cast<wchar_t*>(memory.At(RemoteMemory::kTextAt));
    entry.cchTextMax = static_cast<int>(RemoteMemory::kTextLength);
    memory.Write(&entry, sizeof entry);
    if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(memory.At(0)))) {
        return {};
    }
    return memory.TextThere();
}

std::string StatusPart(HWND status, const RemoteMemory& memory, int part) {
    SendMessageW(status, SB_GETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(memory.At(RemoteMemory::kTextAt)));
    return memory.TextThere();
}

int Rows(HWND viewer) {
    return static_cast<int>(
        SendMessageW(ChildOfClass(viewer, WC_LISTVIEWW), LVM_GETITEMCOUNT, 0, 0));
}

void WriteList(std::ofstream& log, HWND viewer) {
    HWND list = ChildOfClass(viewer, WC_LISTVIEWW);
    const RemoteMemory memory(list);
    std::string titles;
    int columns = 0;
    for (std::string title; !(title = ColumnTitle(list, memory, columns)).empty(); ++columns) {
        titles += (columns == 0 ? "" : " | ") + title;
    }
    log << "columns: " << titles << "\n";
    for (int row = 0; row < Rows(viewer); ++row) {
        std::string texts;
        for (int column = 0; column < columns; ++column) {
            texts += (column == 0 ? "" : " | ") + ListText(list, memory, row, column);
        }
        log << "row: " << texts << "\n";
    }
}

void WriteStatus(std::ofstream& log, HWND viewer) {
    HWND status = ChildOfClass(viewer, STATUSCLASSNAMEW);
    const RemoteMemory memory(status);
    log << "title: " << Text(viewer) << "\n";
    log << "status: " << StatusPart(status, memory, 0) << " | " << StatusPart(status, memory, 1)
        << "\n";
    log << "problems: " << Text(ChildOfClass(viewer, L"STATIC")) << "\n";
    HWND problems = ChildOfClass(viewer, L"LISTBOX");
    const auto count = static_cast<int>(SendMessageW(problems, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[1024] = {};
        SendMessageW(problems, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        log << "problem: " << Utf8(text) << "\n";
    }
}

// Waits until the test holds; false when it never does.
template <class Test> bool Await(const Test& test) {
    const auto start = std::chrono::steady_clock::now();
    while (!test()) {
        if (std::chrono::steady_clock::now() - start > kGiveUp) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// The dialog the viewer opened over its window, whose caption is given.
HWND DialogOver(HWND viewer, const wchar_t* caption) {
    HWND found = nullptr;
    Await([&] {
        found = FindWindowW(L"#32770", caption);
        return found != nullptr && GetWindow(found, GW_OWNER) == viewer && IsWindowVisible(found);
    });
    return found;
}

bool Save(HWND viewer, int command, int form, const std::string& path) {
    PostMessageW(viewer, WM_COMMAND, static_cast<WPARAM>(command), 0);
    HWND dialog = nullptr;
    if (!Await([&] {
            dialog = FindWindowW(L"#32770", nullptr);
            return dialog != nullptr && GetWindow(dialog, GW_OWNER) == viewer &&
                   IsWindowVisible(dialog) && GetDlgItem(dialog, kFormsCombo) != nullptr;
        })) {
        return false;
    }
    HWND forms = GetDlgItem(dialog, kFormsCombo);
    SendMessageW(forms, CB_SETCURSEL, static_cast<WPARAM>(form - 1), 0);
    // As the list tells its dialog when the user picks from it.
    for (const WORD notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFormsCombo, notification),
                     reinterpret_cast<LPARAM>(forms));
    }
    HWND name = GetDlgItem(dialog, kFileNameCombo);
    if (name == nullptr) {
        name = GetDlgItem(dialog, kFileNameEdit);
    }
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(path).c_str()));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return Await([&] { return !IsWindow(dialog); });
}

bool GiveDate(HWND viewer, const std::string& date) {
    PostMessageW(viewer, WM_COMMAND, kDate, 0);
    HWND dialog = DialogOver(viewer, L"Date of recording");
    if (dialog == nullptr) {
        return false;
    }
    SendMessageW(GetDlgItem(dialog, kDateField), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(Wide(date).c_str()));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return Await([&] { return !IsWindow(dialog); });
}

std::string After(const std::string& step, const std::string& name) {
    return step.substr(name.size());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer_remote LOG STEP...\n");
        return 2;
    }
    std::ofstream log(argv[1], std::ios::app | std::ios::binary);
    for (int i = 2; i < argc; ++i) {
        const std::string step = Utf8(argv[i]);
        HWND viewer = Viewer();
        bool done = true;
        if (step == "window") {
            done = Await([] { return Viewer() != nullptr && IsWindowVisible(Viewer()); });
        } else if (step.starts_with("status-is:")) {
            done = Await([&] {
                HWND status = ChildOfClass(Viewer(), STATUSCLASSNAMEW);
                const RemoteMemory memory(status);
                return StatusPart(status, memory, 0).starts_with(After(step, "status-is:"));
            });
        } else if (step.starts_with("rows-at-least:")) {
            done =
                Await([&] { return Rows(Viewer()) >= std::stoi(After(step, "rows-at-least:")); });
        } else if (step == "list") {
            WriteList(log, viewer);
        } else if (step == "status") {
            WriteStatus(log, viewer);
        } else if (step.starts_with("command:")) {
            PostMessageW(viewer, WM_COMMAND,
                         static_cast<WPARAM>(std::stoi(After(step, "command:"))), 0);
        } else if (step.starts_with("save:")) {
            const std::string rest = After(step, "save:");
            const std::size_t first = rest.find(':');
            const std::size_t second = rest.find(':', first + 1);
            done = Save(viewer, std::stoi(rest.substr(0, first)),
                        std::stoi(rest.substr(first + 1, second - first - 1)),
                        rest.substr(second + 1));
        } else if (step.starts_with("date:")) {
            done = GiveDate(viewer, After(step, "date:"));
        } else if (step.starts_with("cursor:")) {
            HWND plot = ChildOfClass(viewer, L"TeskVarnolPlot");
            RECT client{};
            GetClientRect(plot, &client);
            const LPARAM at = MAKELPARAM(std::stoi(After(step, "cursor:")), client.bottom / 2);
            PostMessageW(plot, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at);
            PostMessageW(plot, WM_LBUTTONUP, MK_SHIFT, at);
        } else if (step.starts_with("sleep:")) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::stoi(After(step, "sleep:"))));
        } else if (step == "quit") {
            PostMessageW(viewer, WM_CLOSE, 0, 0);
            done = Await([] { return Viewer() == nullptr; });
        } else {
            std::fprintf(stderr, "viewer_remote: unknown step %s\n", step.c_str());
            return 2;
        }
        log.flush();
        if (!done) {
            std::fprintf(stderr, "viewer_remote: %s never came\n", step.c_str());
            return 1;
        }
    }
    return 0;
}

// Start-up to a shown dialog: the reader beside the simulated instrument and
// beside a driver that answers at once, that reader as the Start-menu shortcut
// starts it (with --documents, which first makes Documents\TeskVarnol its
// folder), and the floors: a bare dialog with the same template, the same
// carrying the reader's resources (its manifest) and that loading the driver DLL
// too; started in turns, each run timed from process creation until its dialog
// is visible, then the dialog cancelled and the process awaited.
//   startup_benchmark FOLDER ROUNDS

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

constexpr double kGoal = 1.10;
// What a start from the Start menu may add: finding and entering Documents.
constexpr double kStartMenuGoal = 1.15;

struct Search {
    DWORD processId;
    HWND found;
};

HWND VisibleDialogOf(DWORD processId) {
    Search search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (owner == search.processId && IsWindowVisible(window) &&
                std::wstring(className) == L"#32770") {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Milliseconds from creation to a visible dialog; negative when it never showed.
double TimeToDialog(const std::wstring& folder, const std::wstring& program,
                    const std::wstring& arguments) {
    std::wstring path = folder + L"\\" + program;
    std::wstring commandLine = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return -1;
    }
    HWND dialog = nullptr;
    while (dialog == nullptr &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        dialog = VisibleDialogOf(process.dwProcessId);
        if (dialog == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (dialog != nullptr) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return dialog != nullptr ? elapsed : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What is started, from which folder below FOLDER, and how it is named.
struct Program {
    const wchar_t* folder;
    const wchar_t* file;
    const wchar_t* arguments;
    const char* name;
    std::vector<double> times{};
};

double Shortest(const Program& program) {
    return *std::min_element(program.times.begin(), program.times.end());
}

void Print(const Program& program) {
    std::printf("  %-46s median %6.1f ms, shortest %6.1f ms\n", program.name, Median(program.times),
                Shortest(program));
}

} // namespace

// FOLDER holds the bare dialogs; FOLDER\simulated the reader beside the simulated
// instrument's Ftd2xx.dll, FOLDER\instant the reader and the floor beside the
// driver that answers at once.
int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_benchmark FOLDER ROUNDS\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const int rounds = std::max(1, _wtoi(argv[2]));
    std::vector<Program> programs = {
        {L"", L"bare_dialog.exe", L"", "bare dialog, same template"},
        {L"", L"bare_dialog_manifest.exe", L"", "the same with the reader's resources (floor)"},
        {L"\\instant", L"bare_dialog_manifest.exe", L"load-driver",
         "the floor loading the driver DLL"},
        {L"\\instant", L"TeskVarnol_USB_reader.exe", L"", "reader, driver answering at once"},
        {L"\\simulated", L"TeskVarnol_USB_reader.exe", L"", "reader, simulated instrument"},
        {L"\\instant", L"TeskVarnol_USB_reader.exe", L"--documents",
         "as the Start menu starts it, driver at once"},
    };
    // In turns, so that whatever else the machine does falls on all of them alike.
    for (int round = 0; round < rounds; ++round) {
        for (Program& program : programs) {
            const double ms =
                TimeToDialog(folder + program.folder, program.file, program.arguments);
            if (ms < 0) {
                std::fprintf(stderr, "\n%s: no dialog showed\n", program.name);
                return 1;
            }
            program.times.push_back(ms);
        }
        std::fprintf(stderr, "\rround %d of %d", round + 1, rounds);
    }
    std::fprintf(stderr, "\n");
    std::printf("Start-up to a shown dialog under Wine, %d runs each:\n", rounds);
    for (const Program& program : programs) {
        Print(program);
    }
    // A busy machine stretches some runs a lot: the shortest runs show the costs
    // themselves, the medians what a user meets.
    const auto ratios = [&](const char* what, const Program& reader, const Program& floor) {
        std::printf("  %-44s median %.2f, shortest %.2f\n", what,
                    Median(reader.times) / Median(floor.times), Shortest(reader) / Shortest(floor));
    };
    std::printf("Ratios (goal: the reader with the driver answering at once within %.2f of the "
                "floor):\n",
                kGoal);
    ratios("driver answering at once / floor", programs[3], programs[1]);
    ratios("simulated instrument / floor", programs[4], programs[1]);
    ratios("driver answering at once / floor with DLL", programs[3], programs[2]);
    ratios("the manifest: floor / bare dialog", programs[1], programs[0]);
    std::printf("As the Start menu starts it, in Documents\\TeskVarnol (goal: within %.2f of the "
                "reader started directly):\n",
                kStartMenuGoal);
    ratios("Start menu / reader, driver at once", programs[5], programs[3]);
    return 0;
}

// Start-up to a shown dialog: the reader (with the simulated instrument beside
// it) and the bare dialog with the same template, started in turns from the same
// folder; each run is timed from process creation until its dialog is visible,
// then the dialog is cancelled and the process awaited.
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
double TimeToDialog(const std::wstring& folder, const std::wstring& program) {
    std::wstring path = folder + L"\\" + program;
    std::wstring commandLine = L"\"" + path + L"\"";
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

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_benchmark FOLDER ROUNDS\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const int rounds = std::max(1, _wtoi(argv[2]));
    std::vector<double> reader;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        const double readerMs = TimeToDialog(folder, L"TeskVarnol_USB_reader.exe");
        const double bareMs = TimeToDialog(folder, L"bare_dialog.exe");
        if (readerMs < 0 || bareMs < 0) {
            std::fprintf(stderr, "a dialog did not show\n");
            return 1;
        }
        reader.push_back(readerMs);
        bare.push_back(bareMs);
        std::fprintf(stderr, "\rround %d of %d", round + 1, rounds);
    }
    std::fprintf(stderr, "\n");
    const double ratio = Median(reader) / Median(bare);
    std::printf("Start-up to a shown dialog under Wine, median of %d runs each:\n", rounds);
    std::printf("  reader with the simulated instrument  %8.1f ms (min %.1f)\n", Median(reader),
                *std::min_element(reader.begin(), reader.end()));
    std::printf("  bare dialog, same template (floor)    %8.1f ms (min %.1f)\n", Median(bare),
                *std::min_element(bare.begin(), bare.end()));
    std::printf("  ratio %.2f (goal %.2f)\n", ratio, kGoal);
    return 0;
}

#pragma once

// The reader's main dialog under test on Windows: run modally by the system's
// dialog manager, used through real messages to its controls, with the simulated
// instrument that the program finds as Ftd2xx.dll beside it.

#include "measure/poll_timer.h"
#include "res/resource.h"
#include "sim/sim_device.h"
#include "support/recorded_boxes.h"
#include "ui/reader_dlg.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Runs the dialog modally and calls whileOpen from inside its loop, the dialog
// shown. A dialog that whileOpen left open is cancelled, so a failed
// expectation cannot hang a test.
inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
    struct Pending {
        CDialog* dialog;
        const std::function<void()>* whileOpen;
    };
    static Pending pending;
    pending = {&dialog, &whileOpen};
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        // The dialog manager would show it as soon as its loop had nothing else to
        // do; a pending timer message keeps it busy.
        ShowWindow(pending.dialog->GetSafeHwnd(), SW_SHOW);
        (*pending.whileOpen)();
        if (pending.dialog->GetSafeHwnd() != nullptr &&
            IsWindowVisible(pending.dialog->GetSafeHwnd())) {
            pending.dialog->EndDialog(IDCANCEL);
        }
    });
    return dialog.DoModal();
}

inline std::string WindowTextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    std::string narrow;
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        narrow += static_cast<char>(*c);
    }
    return narrow;
}

// The simulated instrument in the Ftd2xx.dll that the program loads.
class SimulatedInstrument {
public:
    bool Loaded() const { return m_device != nullptr; }
    std::string WhyNotLoaded() const {
        return "This test needs the simulated instrument as Ftd2xx.dll beside the program.";
    }
    SimDevice* operator->() const { return m_device; }

private:
    SimDevice* m_device = [] {
        HMODULE library = LoadLibraryA("Ftd2xx.dll");
        void* address = library == nullptr
                            ? nullptr
                            : reinterpret_cast<void*>(GetProcAddress(library, "tvsim_device"));
        const auto device = reinterpret_cast<decltype(&tvsim_device)>(address);
        return device == nullptr ? nullptr : device();
    }();
};

// Uses an open main dialog as a user would and ticks its poll timer, with the
// simulated instrument's clock standing in for the passing seconds.
class ReaderUser {
public:
    ReaderUser(CReaderDlg& dlg, const SimulatedInstrument& sim) : m_dlg(dlg), m_sim(sim) {}

    // Start, with the real poll timer stopped again: ticks come from the test.
    void Start() const {
        Click(IDC_START);
        m_dlg.KillTimer(ID_POLL_TIMER);
    }
    // A disabled button takes no click, as on screen.
    void Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }
    void Tick() const {
        m_sim->Clock().Advance(std::chrono::milliseconds(1000));
        m_dlg.SendMessage(WM_TIMER, ID_POLL_TIMER);
    }
    void Ticks(int count) const {
        for (int i = 0; i < count; ++i) {
            Tick();
        }
    }
    void TypeInterval(const std::string& text) const {
        const std::wstring wide(text.begin(), text.end());
        SetWindowTextW(Item(IDC_INTERVAL), wide.c_str());
    }
    std::string Text(int id) const { return WindowTextOf(Item(id)); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

private:
    HWND Item(int id) const { return m_dlg.GetDlgItem(id)->GetSafeHwnd(); }

    CReaderDlg& m_dlg;
    const SimulatedInstrument& m_sim;
};

// These tests run only beside the simulated Ftd2xx.dll: without it they fail.
#define REQUIRE_DRIVER(library)                                                                    \
    if ((library).Loaded()) {                                                                      \
    } else                                                                                         \
        FAIL() << (library).WhyNotLoaded()

// A test of the main dialog with the simulated instrument, its boxes recorded.
class ReaderTest : public ::testing::Test {
protected:
    INT_PTR Run(const std::function<void(const ReaderUser&)>& steps) {
        return RunModal(dlg, [&] { steps(ReaderUser(dlg, sim)); });
    }

    const SimulatedInstrument sim;
    RecordedBoxes boxes;
    CReaderDlg dlg;
};

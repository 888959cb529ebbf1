#pragma once

#include "measure/poll_timer.h"
#include "res/resource.h"
#include "support/dialog_screen.h"
#include "support/simulated_instrument.h"
#include "ui/reader_dlg.h"

#include <chrono>
#include <cstdint>
#include <string>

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
    void Click(int id) const { ClickButton(m_dlg, id); }
    // One poll period passes, then the timer ticks.
    void Tick(std::uint32_t elapsedMs = 1000) const {
        m_sim->Clock().Advance(std::chrono::milliseconds(elapsedMs));
        m_dlg.SendMessage(WM_TIMER, ID_POLL_TIMER);
    }
    void Ticks(int count) const {
        for (int i = 0; i < count; ++i) {
            Tick();
        }
    }
    void TypeInterval(const std::string& text) const { TypeText(m_dlg, IDC_INTERVAL, text); }
    std::string Text(int id) const { return ControlText(m_dlg, id); }
    bool Enabled(int id) const { return ::Enabled(m_dlg, id); }
    bool Checked(int id) const { return ::Checked(m_dlg, id); }

private:
    CReaderDlg& m_dlg;
    const SimulatedInstrument& m_sim;
};

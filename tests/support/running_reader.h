#pragma once

#include "measure/poll_timer.h"
#include "res/resource.h"
#include "support/modal.h"
#include "support/simulated_instrument.h"
#include "ui/reader_dlg.h"

#include <QAbstractButton>
#include <QLineEdit>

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
    void TypeInterval(const char* text) const {
        qobject_cast<QLineEdit*>(m_dlg.GetDlgItem(IDC_INTERVAL)->GetSafeHwnd())->setText(text);
    }
    QString Text(int id) const { return FieldText(m_dlg, id); }
    bool Enabled(int id) const { return m_dlg.GetDlgItem(id)->GetSafeHwnd()->isEnabled(); }

private:
    CReaderDlg& m_dlg;
    const SimulatedInstrument& m_sim;
};

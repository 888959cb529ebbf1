#pragma once

#include "framework/qt/dialog_units.h"
#include "framework/win_types.h"

#include <QDialog>
#include <cstdint>
#include <map>
#include <vector>

class CDialog;
struct DialogTemplate;

// The Qt window behind a CDialog: lays out its controls from the template, and
// turns keys, the close box, timer ticks, painting and context clicks into the
// messages the dialog's message map expects.
class DialogWindow final : public QDialog {
public:
    DialogWindow(CDialog& owner, QWidget* parent);

    // Creates the template's controls, registering those with a number as the
    // dialog's items.
    void Build(const DialogTemplate& dialogTemplate);
    const DialogUnits& Units() const { return m_units; }
    // Over the owner, or on the screen when there is none.
    void Center();
    void FocusFirstTabStop();
    void ShowSystemMenu(const QPoint& globalPos);

    UINT_PTR SetTimer(UINT_PTR id, UINT periodMs);
    BOOL KillTimer(UINT_PTR id);

    // Installed on each control, to take the window menu's key before it can.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static bool IsWindowMenuKey(const QKeyEvent& event);
    void OpenWindowMenu();
    void PressEnter();
    void DeliverTick(UINT_PTR id, std::uint64_t serial);

    CDialog& m_owner;
    DialogUnits m_units;
    std::vector<QWidget*> m_tabOrder;
    struct WindowTimer {
        int qtTimerId = 0;
        // Tells a tick queued for this timer from one queued for an earlier timer
        // of the same id.
        std::uint64_t serial = 0;
        bool tickQueued = false;
    };
    std::map<UINT_PTR, WindowTimer> m_timers;
    std::uint64_t m_timerSerial = 0;
};

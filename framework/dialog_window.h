#pragma once

#include <QDialog>

class CDialog;

// The Qt window behind a CDialog: turns keys, the close box, timer ticks, painting
// and context clicks into the messages the dialog's message map expects.
class DialogWindow final : public QDialog {
public:
    DialogWindow(CDialog& owner, QWidget* parent);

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

    CDialog& m_owner;
};

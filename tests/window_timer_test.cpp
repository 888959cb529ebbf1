#include "framework/dialog.h"
#include "framework/message_box.h"
#include "res/resource.h"
#include "support/modal.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A dialog that only counts its timer messages.
class TickCountingDialog : public CDialog {
public:
    TickCountingDialog() : CDialog(IDD_ABOUT) {}

    std::vector<UINT_PTR> ticks;

protected:
    void OnTimer(UINT_PTR id) { ticks.push_back(id); }

    static const MessageMap& messageMap() {
        static const MessageMap map{
            &CDialog::messageMap(),
            {MessageMapFor<TickCountingDialog>::OnTimer(&TickCountingDialog::OnTimer)}};
        return map;
    }
    const MessageMap* GetMessageMap() const override { return &messageMap(); }
};

TEST(WindowTimer, TicksKeepArrivingWhileAModalBoxIsOpen) {
    TickCountingDialog dlg;
    RunModal(dlg, [&] {
        ASSERT_EQ(dlg.SetTimer(18, 1), 18U);
        // Closes the real box once two ticks have arrived inside its loop.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (dlg.ticks.size() >= 2) {
                if (QWidget* box = QApplication::activeModalWidget(); box != dlg.GetWidget()) {
                    qobject_cast<QMessageBox*>(box)->accept();
                }
            }
        });
        watcher.start(1);
        // A real box, with its own nested event loop.
        MessageBoxPresenter* recording = SetMessageBoxPresenter(nullptr);
        ShowMessageBox(dlg.GetWidget(), "waiting", "caption", MB_OK);
        SetMessageBoxPresenter(recording);
        EXPECT_GE(dlg.ticks.size(), 2U);
        EXPECT_EQ(dlg.ticks.front(), 18U);

        EXPECT_TRUE(dlg.KillTimer(18));
        const std::size_t afterKill = dlg.ticks.size();
        QApplication::processEvents();
        EXPECT_EQ(dlg.ticks.size(), afterKill);
        EXPECT_FALSE(dlg.KillTimer(18));
    });
}

TEST(WindowTimer, CanBeMadeToFail) {
    TickCountingDialog dlg;
    RunModal(dlg, [&] {
        CDialog::FailSetTimerForTesting(true);
        EXPECT_EQ(dlg.SetTimer(18, 1), 0U);
        CDialog::FailSetTimerForTesting(false);
        EXPECT_FALSE(dlg.KillTimer(18));
    });
}

TEST(MessageMap, SendsATimerMessageStraightToItsHandler) {
    TickCountingDialog dlg;
    RunModal(dlg, [&] {
        dlg.SendMessage(WM_TIMER, 7);
        dlg.SendMessage(WM_TIMER, 123456);
        EXPECT_EQ(dlg.ticks, (std::vector<UINT_PTR>{7, 123456}));
    });
}

} // namespace

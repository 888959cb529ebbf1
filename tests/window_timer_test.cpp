#include "framework/dialog.h"
#include "framework/message_box.h"
#include "res/resource.h"
#include "support/modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A dialog that counts its timer messages and hands each to the test.
class TickCountingDialog : public CDialog {
public:
    TickCountingDialog() : CDialog(IDD_ABOUT) {}

    std::vector<UINT_PTR> ticks;
    std::function<void()> onTick;

protected:
    void OnTimer(UINT_PTR id) {
        ticks.push_back(id);
        if (onTick) {
            onTick();
        }
    }

    static const MessageMap& messageMap() {
        static const MessageMap map{
            &CDialog::messageMap(),
            {MessageMapFor<TickCountingDialog>::OnTimer(&TickCountingDialog::OnTimer)}};
        return map;
    }
    const MessageMap* GetMessageMap() const override { return &messageMap(); }
};

// Shows a real box, with its own nested event loop, until enough() holds; after
// two seconds it closes anyway, so a timer that stopped cannot hang the test.
void ShowBoxUntil(const CDialog& dlg, const std::function<bool()>& enough) {
    QElapsedTimer open;
    open.start();
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (enough() || open.elapsed() > 2000) {
            if (QWidget* box = QApplication::activeModalWidget(); box != dlg.GetSafeHwnd()) {
                qobject_cast<QMessageBox*>(box)->accept();
            }
        }
    });
    watcher.start(1);
    MessageBoxPresenter* recording = SetMessageBoxPresenter(nullptr);
    ShowMessageBox(dlg.GetSafeHwnd(), "waiting", "caption", MB_OK);
    SetMessageBoxPresenter(recording);
}

TEST(WindowTimer, ABoxOpenedByATickSeesTheTicksThatFollow) {
    TickCountingDialog dlg;
    RunModal(dlg, [&] {
        std::size_t ticksWhileOpen = 0;
        dlg.onTick = [&] {
            if (dlg.ticks.size() == 1) {
                ShowBoxUntil(dlg, [&] { return dlg.ticks.size() >= 4; });
                ticksWhileOpen = dlg.ticks.size() - 1;
            }
        };
        ASSERT_EQ(dlg.SetTimer(18, 5), 18U);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticksWhileOpen > 0; }, 3000));
        EXPECT_GE(ticksWhileOpen, 3U);
        EXPECT_EQ(dlg.ticks.front(), 18U);

        EXPECT_TRUE(dlg.KillTimer(18));
        const std::size_t afterKill = dlg.ticks.size();
        QTest::qWait(20);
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

// Beyond a signed 32-bit count of milliseconds a timer runs at the longest
// period there is, as the system's own do, rather than failing.
TEST(WindowTimer, TakesAPeriodLongerThanTheLongest) {
    TickCountingDialog dlg;
    RunModal(dlg, [&] {
        for (const UINT elapseMs : {0x80000000U, 0xFFFFFFFFU}) {
            SCOPED_TRACE(elapseMs);
            EXPECT_EQ(dlg.SetTimer(18, elapseMs), 18U);
            EXPECT_TRUE(dlg.KillTimer(18));
        }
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

#include "viewer/viewer_window.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A load that ends while its progress is being shown: the window must not pull
// the progress display from under the update that is showing it.
TEST(LoadProgress, ALoadFinishingDuringAProgressUpdateIsShownSafely) {
    ViewerWindow window;
    window.show();
    RecordingSource* source = window.Source();
    emit source->loadProgress(0);
    emit source->loadProgress(100);
    // Past the delay after which the progress shows.
    QTest::qWait(700);
    emit source->loadProgress(200);
    QTimer::singleShot(0, source, [source] { emit source->loaded(); });
    emit source->loadProgress(300);
    QTest::qWait(50);
    emit source->loadProgress(1000);
    QTest::qWait(50);
    EXPECT_TRUE(window.isVisible());
}

} // namespace

#include "viewer/load_progress.h"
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

namespace {

// A reading that has brought no piece yet after the delay still shows that it
// is under way, and can be cancelled; one that ends sooner shows nothing.
TEST(LoadProgress, ShowsOnceTheReadingHasTakenAWhileWithoutAnyPieceRead) {
    QWidget window;
    auto* progress = new LoadProgress(&window);
    window.show();
    progress->Start();
    QTest::qWait(static_cast<int>(LoadProgress::kShowAfter.count() * 3 / 2));
    EXPECT_FALSE(progress->isHidden());
    progress->Finish();
    EXPECT_TRUE(progress->isHidden());

    progress->Start();
    progress->Finish();
    QTest::qWait(static_cast<int>(LoadProgress::kShowAfter.count() * 2));
    EXPECT_TRUE(progress->isHidden());
}

} // namespace

/*
 * Sends wheel, mouse and key events to a plot 800 x 500 pixels large and checks the view, readout,
 * cursors and statistics it then gives. Made-up recordings go as text through a parser, its
 * readings go into a MinMaxPyramid, and the plot is handed pointers to both. When readings are
 * added the same steps run in the same order, with DataGrew in place of SetData. Pixels are worked
 * out from PlotArea and the range shown, so the checks don't depend on the margins round the area.
 */
#include "recording/recording_parser.h"
#include "recording/series_parser.h"
#include "viewer/plot_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Temperature repeats over 7 s from 20 to 26 and resistance over 5 s from 1000 to 1004, so a test
// can work out a reading from its second: 3600 % 7 = 2 and 3600 % 5 = 0 make 01:00:00 read 22 °C
// and 1000 Ω. There is no header, so the lines can also be fed later to carry on a recording.
std::string Readings(int first, int count) {
    std::string bytes;
    for (int second = first; second < first + count; ++second) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d %+-9.3f  %+-9.3f\r\n", second / 3600,
                      second / 60 % 60, second % 60, 20.0 + second % 7, 1000.0 + second % 5);
        bytes += line;
    }
    return bytes;
}

// An hour of readings from 01:00:00 on an 800 x 500 plot.
class PlotInteraction : public ::testing::Test {
protected:
    PlotInteraction() {
        parser.Feed("Time       t(C)        R(ohm)\r\r\n" + Readings(3600, 3600));
        pyramid.Extend(parser.File().readings);
        plot.resize(800, 500);
        plot.SetData({&parser.File(), &pyramid, {0}, false, {}});
    }
    QRect Area() const { return PlotRenderer::PlotArea(plot.rect()); }
    double Span() const { return plot.Range().lastSecond - plot.Range().firstSecond; }
    // The time at the left edge of pixel x under the range shown at the moment of the call. Take
    // it before an event that changes the range if the old scale is meant.
    double SecondAt(int x) const {
        return plot.Range().firstSecond + (x - Area().left()) * Span() / Area().width();
    }

    // The plot is given the addresses of the parser's file and of the pyramid. Declared after
    // them, it is destroyed before them.
    RecordingParser parser;
    MinMaxPyramid pyramid;
    PlotWidget plot;
};

TEST_F(PlotInteraction, TheWheelZoomsTheTimeAroundThePointer) {
    ASSERT_DOUBLE_EQ(plot.Range().firstSecond, 3600);
    ASSERT_DOUBLE_EQ(plot.Range().lastSecond, 7199);
    // A quarter across, not the middle, so that a zoom about the centre of the view would fail.
    // The integer division gives a whole pixel, which the casts below keep exactly.
    const QPointF at(Area().left() + Area().width() / 4, 200);
    const double under = SecondAt(static_cast<int>(at.x()));
    // An angle of 240 is two wheel notches of 120. The span is expected to shrink by 1.25 for
    // each: 1.25 * 1.25 = 1.5625, so 3599 s become about 2303 s.
    QWheelEvent wheel(at, plot.mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&plot, &wheel);
    EXPECT_NEAR(Span(), 3599 / 1.5625, 0.01);
    EXPECT_NEAR(SecondAt(static_cast<int>(at.x())), under, 0.01);
}

TEST_F(PlotInteraction, ARectangleZoomsIntoItAndADoubleClickShowsAll) {
    const QPoint from(Area().left() + 100, Area().top() + 50);
    const QPoint to(Area().left() + 300, Area().top() + 150);
    const double firstSecond = SecondAt(from.x());
    // The pixel under the release belongs to the rectangle, so the new range ends at that pixel's
    // right edge, one further than to.x().
    const double lastSecond = SecondAt(to.x() + 1);
    QTest::mousePress(&plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(&plot, to);
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, to);
    EXPECT_NEAR(plot.Range().firstSecond, firstSecond, 0.01);
    EXPECT_NEAR(plot.Range().lastSecond, lastSecond, 0.01);
    QTest::mouseDClick(&plot, Qt::LeftButton, {}, to);
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, 3600);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, 7199);
}

TEST_F(PlotInteraction, TheCrossHairReadsTheReadingUnderThePointer) {
    PlotRange range = plot.Range();
    // Twenty seconds fill the width, so the middle pixel is within a small part of a second of
    // 4500, which is 01:15:00. There 4500 % 7 = 6 gives 26 °C and 4500 % 5 = 0 gives 1000 Ω.
    range.firstSecond = 4490;
    range.lastSecond = 4510;
    plot.SetRange(range);
    QSignalSpy readout(&plot, &PlotWidget::readout);
    const int x = Area().left() + Area().width() / 2;
    const QPointF at(x, Area().top() + 20);
    QMouseEvent move(QEvent::MouseMove, at, plot.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&plot, &move);
    ASSERT_FALSE(readout.isEmpty());
    EXPECT_EQ(readout.last().at(0).toString(), "day 1 01:15:00.000  26.000 °C  1000.000 Ω");
}

TEST_F(PlotInteraction, TheReadoutFollowsTheUnitAndTheViewWithoutAMove) {
    const QPointF at(Area().left() + Area().width() / 2, Area().top() + 20);
    QMouseEvent move(QEvent::MouseMove, at, plot.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&plot, &move);
    // The spy starts after the move, so the first readout it catches comes from ChangeUnit and not
    // from the pointer.
    QSignalSpy readout(&plot, &PlotWidget::readout);
    plot.ChangeUnit({&parser.File(), &pyramid, {0}, true, {}});
    ASSERT_FALSE(readout.isEmpty());
    EXPECT_TRUE(readout.last().at(0).toString().contains("°F"));
    const QString before = readout.last().at(0).toString();
    PlotRange range = plot.Range();
    // The pointer rests at the middle of the area, which was near second 5400 and is now near
    // 3650, so the text must change. ResetZoom brings the whole hour back and with it the very
    // same text.
    range.firstSecond = 3600;
    range.lastSecond = 3700;
    plot.SetRange(range);
    EXPECT_NE(readout.last().at(0).toString(), before);
    plot.ResetZoom();
    EXPECT_EQ(readout.last().at(0).toString(), before);
}

TEST_F(PlotInteraction, TwoCursorsTellTheDifferencesBetweenThem) {
    PlotRange range = plot.Range();
    range.firstSecond = 4000;
    range.lastSecond = 4100;
    plot.SetRange(range);
    // The cast drops less than a pixel, which is worth 100 / width seconds. Above 200 pixels of
    // width that is under half a second, so the nearest reading is still the one asked for.
    const auto xAt = [&](double second) {
        return static_cast<int>(Area().left() + (second - 4000) / 100 * Area().width());
    };
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(4010), 100));
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(4070), 100));
    ASSERT_TRUE(plot.Cursors()[0] && plot.Cursors()[1]);
    // 20 + 4010 % 7 = 26 °C and 1000 + 4010 % 5 = 1000 Ω; then 20 + 4070 % 7 = 23, 1000 Ω.
    EXPECT_EQ(plot.CursorsText().toStdString(),
              "A: day 1 01:06:50.000  26.000 °C  1000.000 Ω\n"
              "B: day 1 01:07:50.000  23.000 °C  1000.000 Ω\n"
              "Δt 00:01:00.000  ΔT -3.000 °C  ΔR 0.000 Ω  ΔT/Δt -3.0000 °C/min");
    QTest::keyClick(&plot, Qt::Key_Escape);
    EXPECT_FALSE(plot.Cursors()[0] || plot.Cursors()[1]);
}

// The cursors' box is dragged off the curves it covers; the view stays.
TEST_F(PlotInteraction, TheCursorsBoxMovesWhereItIsDragged) {
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, Area().center());
    const QRect box = plot.CursorBox();
    ASSERT_FALSE(box.isEmpty());
    const PlotRange before = plot.Range();
    const QPoint grip = box.center();
    // The same press, move and release on the curves would zoom into a rectangle. An unchanged
    // range therefore shows that the box took the drag.
    QTest::mousePress(&plot, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&plot, grip + QPoint(300, 200));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, grip + QPoint(300, 200));
    EXPECT_EQ(plot.CursorBox().topLeft(), box.topLeft() + QPoint(300, 200));
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, before.firstSecond);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, before.lastSecond);
    EXPECT_DOUBLE_EQ(plot.Range().highTemperature, before.highTemperature);
}

TEST_F(PlotInteraction, KeepsATemperatureAxisTheUserFixed) {
    plot.SetFixedTemperature(std::pair{10.0, 30.0});
    QWheelEvent wheel(QPointF(Area().center()), plot.mapToGlobal(QPointF(Area().center())), {},
                      {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&plot, &wheel);
    EXPECT_DOUBLE_EQ(plot.Range().lowTemperature, 10);
    EXPECT_DOUBLE_EQ(plot.Range().highTemperature, 30);
    plot.ResetZoom();
    EXPECT_DOUBLE_EQ(plot.Range().highTemperature, 30);
    // The readings reach 26 °C at most, so a free axis ends below 30. Clearing the fixed range
    // must take effect at once, without a ResetZoom.
    plot.SetFixedTemperature(std::nullopt);
    EXPECT_LT(plot.Range().highTemperature, 30);
}

TEST_F(PlotInteraction, TellsTheStatisticsOfWhatIsInView) {
    PlotRange range = plot.Range();
    // 4200 to 4206: seven readings, 20 + second % 7 runs through 20 to 26 once.
    range.firstSecond = 4200;
    // Ending half a second past 4206 keeps the reading at 4207 out. The squared distances from the
    // mean 23 add up to 28, and sqrt(28 / 6) = 2.160: the deviation divides by the count less one.
    range.lastSecond = 4206.5;
    plot.SetRange(range);
    EXPECT_EQ(plot.Statistics(),
              "In view: 7 readings, min 20.000, max 26.000, mean 23.000, sd 2.160 °C");
}

// The view is closed at both ends: shown whole, or following the newest, it
// holds every reading to the last, and so do its statistics and its export.
TEST_F(PlotInteraction, TheWholeViewHoldsEveryReadingToTheLast) {
    // Adds up the runs the plot reports as visible, as one recording may come in several.
    const auto inView = [&] {
        std::size_t count = 0;
        for (const ReadingRun& run : plot.VisibleRuns()) {
            count += run.count;
        }
        return count;
    };
    EXPECT_EQ(inView(), 3600U);
    EXPECT_TRUE(plot.Statistics().startsWith("In view: 3600 readings"))
        << plot.Statistics().toStdString();
    // One reading at 7200 follows the last at 7199. The view ended on the newest reading, so it
    // must stretch to the new one and count 3601.
    parser.Feed(Readings(7200, 1));
    pyramid.Extend(parser.File().readings);
    plot.DataGrew({&parser.File(), &pyramid, {0}, false, {}});
    EXPECT_EQ(inView(), 3601U);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, 7200);
}

// The logger's readings a fifth of a second apart: each is told apart, to the
// millisecond.
TEST(PlotSubSecond, CursorsTellReadingsAFifthOfASecondApart) {
    SeriesParser parser;
    std::string bytes = "time,celsius,ohms\r\n";
    // Five rows a second for ten seconds, 20 to 24 °C within each second. Row 6 is 01.200 with 21
    // °C and row 7 is 01.400 with 22 °C, the two the cursors are to find.
    for (int i = 0; i < 50; ++i) {
        char row[80];
        std::snprintf(row, sizeof row, "2026-12-16T07:40:%02d.%03d+01:00,%d.000,1000.000\r\n",
                      i / 5, i % 5 * 200, 20 + i % 5);
        bytes += row;
    }
    parser.Feed(bytes);
    parser.Finish();
    MinMaxPyramid pyramid;
    pyramid.Extend(parser.File().readings);
    PlotWidget plot;
    plot.resize(800, 500);
    plot.SetData({&parser.File(), &pyramid, {0}, false, parser.FirstDate()});
    // As far in as the plot zooms: a hundredth of a second a pixel.
    PlotRange range = plot.Range();
    // 07:40 in seconds since midnight, 27600, as the row's local time has it. The +01:00 is not
    // taken off.
    const double start = 7 * 3600 + 40 * 60;
    range.firstSecond = start;
    range.lastSecond = start + 0.01 * PlotRenderer::PlotArea(plot.rect()).width();
    plot.SetRange(range);
    const QRect area = PlotRenderer::PlotArea(plot.rect());
    // Takes the range back from the plot, so the pixel fits what is shown. At 0.01 s a pixel, 1.2
    // s and 1.4 s lie 20 pixels apart. Across those 0.2 s the temperature rises by 1 °C, which
    // makes 300 °C/min.
    const auto xAt = [&](double second) {
        const PlotRange shown = plot.Range();
        return static_cast<int>(
            std::lround(area.left() + (start + second - shown.firstSecond) /
                                          (shown.lastSecond - shown.firstSecond) * area.width()));
    };
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(1.2), 100));
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(1.4), 100));
    ASSERT_TRUE(plot.Cursors()[0] && plot.Cursors()[1]);
    EXPECT_EQ(plot.CursorsText().toStdString(),
              "A: 2026-12-16 07:40:01.200  21.000 °C  1000.000 Ω\n"
              "B: 2026-12-16 07:40:01.400  22.000 °C  1000.000 Ω\n"
              "Δt 00:00:00.200  ΔT 1.000 °C  ΔR 0.000 Ω  ΔT/Δt 300.0000 °C/min");
}

// Two recordings a day apart, drawn from their starts one over the other.
TEST(PlotOverlay, CountsTheTimeFromEachRecordingsStart) {
    RecordingParser parser;
    // The second recording starts at 00:30:00, earlier on the clock than the first at 01:00:00.
    // Counted from their starts they run from 0 to 599 and from 0 to 1199, and the longer one sets
    // the range.
    parser.Feed("Time       t(C)        R(ohm)\r\r\n" + Readings(3600, 600) +
                "end recording\r\r\nTime       t(C)        R(ohm)\r\r\n" + Readings(1800, 1200));
    MinMaxPyramid pyramid;
    pyramid.Extend(parser.File().readings);
    PlotWidget plot;
    plot.resize(800, 500);
    plot.SetData({&parser.File(), &pyramid, {0, 1}, false, {}, true});
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, 0);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, 1199);
    // The second recording's reading 100 s after its start.
    const QRect area = PlotRenderer::PlotArea(plot.rect());
    // 700 s from the start is past the first recording's last reading at 599, so the cursor must
    // land on the second, index 1.
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(area.left() + static_cast<int>(700 / 1199.0 * area.width()), 100));
    ASSERT_TRUE(plot.Cursors()[0]);
    EXPECT_EQ(plot.Cursors()[0]->recording, 1U);
}

TEST_F(PlotInteraction, AZoomOnTheNewestReadingMovesAlongAsReadingsArrive) {
    PlotRange range = plot.Range();
    range.firstSecond = 7000;
    range.lastSecond = 7199;
    plot.SetRange(range);
    // Sixty more readings bring the newest from 7199 to 7259. The view ended on the newest, so
    // both ends move by 60 and its width of 199 s stays.
    parser.Feed(Readings(7200, 60));
    pyramid.Extend(parser.File().readings);
    plot.DataGrew({&parser.File(), &pyramid, {0}, false, {}});
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, 7060);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, 7259);

    // One that looks back in time stays where it is.
    range.firstSecond = 4000;
    range.lastSecond = 5000;
    plot.SetRange(range);
    parser.Feed(Readings(7260, 60));
    pyramid.Extend(parser.File().readings);
    plot.DataGrew({&parser.File(), &pyramid, {0}, false, {}});
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, 4000);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, 5000);
}

} // namespace

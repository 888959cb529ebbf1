// The view of a plot as both viewers drive it, without a widget: gestures in
// pixels in, time spans, cursors and texts out.

#include "recording/recording_parser.h"
#include "viewer/plot_queries.h"
#include "viewer/plot_view.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Reading lines a second apart from the second of the day first on: 20 °C
// and more by the second's remainder of 7, 1000 Ω and more by its remainder of 5.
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

constexpr const char* kHeader = "Time       t(C)        R(ohm)\r\r\n";

// An hour of readings from 01:00:00 on a plot of 800 x 500 pixels.
class PlotViewTest : public ::testing::Test {
protected:
    PlotViewTest() {
        parser.Feed(kHeader + Readings(3600, 3600));
        view.SetBounds({0, 0, 800, 500});
        view.SetData(Data());
    }
    PlotData Data() {
        pyramid.Extend(parser.File().readings);
        return {&parser.File(), &pyramid, {0}, false, {}};
    }
    double Span() const { return view.Range().lastSecond - view.Range().firstSecond; }
    // The column where a second of the axis lies.
    double XAt(double second) const { return view.Frame().X(second); }
    void Show(double first, double last) {
        PlotRange range = view.Range();
        range.firstSecond = first;
        range.lastSecond = last;
        view.SetRange(range);
    }

    RecordingParser parser;
    MinMaxPyramid pyramid;
    PlotView view;
};

TEST_F(PlotViewTest, ShowsEveryReadingWhenOpened) {
    EXPECT_DOUBLE_EQ(view.Range().firstSecond, 3600);
    EXPECT_DOUBLE_EQ(view.Range().lastSecond, 7199);
    std::size_t count = 0;
    for (const ReadingRun& run : view.VisibleRuns()) {
        count += run.count;
    }
    EXPECT_EQ(count, 3600U);
    // Temperature in the upper band, resistance in the lower: both inside the plot.
    const PlotFrame frame = view.Frame();
    const PixelRect area = view.Area();
    EXPECT_GT(frame.TemperatureY(20), area.top);
    EXPECT_LT(frame.TemperatureY(26), frame.TemperatureY(20));
    EXPECT_LT(frame.OhmsY(1004), area.Bottom() + 1);
    EXPECT_LT(frame.TemperatureY(20), frame.OhmsY(1004));
}

TEST_F(PlotViewTest, TheWheelZoomsAroundThePointerDownToAHundredthOfASecondAPixel) {
    const double x = view.Area().left + view.Area().width / 4;
    const double under = view.Frame().SecondAt(x);
    view.Wheel(2, x);
    EXPECT_NEAR(Span(), 3599 / 1.5625, 0.01);
    EXPECT_NEAR(view.Frame().SecondAt(x), under, 0.01);
    for (int notch = 0; notch < 100; ++notch) {
        view.Wheel(1, x);
    }
    EXPECT_NEAR(Span(), PlotView::kLeastSecondsPerPixel * view.Area().width, 1e-9);
    EXPECT_NEAR(view.Frame().SecondAt(x), under, 0.01);
}

// Out as far as it goes, dragged far past either end: the data and a tenth of
// its span around it, never more.
TEST_F(PlotViewTest, ZoomAndDragKeepToTheDataAndAMargin) {
    for (int notch = 0; notch < 20; ++notch) {
        view.Wheel(-1, 400);
    }
    EXPECT_NEAR(view.Range().firstSecond, 3600 - 359.9, 1e-6);
    EXPECT_NEAR(view.Range().lastSecond, 7199 + 359.9, 1e-6);
    Show(4000, 4100);
    view.Drag(view.Range(), 100000, 0);
    EXPECT_NEAR(view.Range().firstSecond, 3600 - 359.9, 1e-6);
    EXPECT_NEAR(Span(), 100, 1e-6);
    view.Drag(view.Range(), -100000, 0);
    EXPECT_NEAR(view.Range().lastSecond, 7199 + 359.9, 1e-6);
}

TEST_F(PlotViewTest, ADragMovesTheTimeUnderThePointerWithIt) {
    view.Wheel(8, 400);
    const PlotRange from = view.Range();
    const double x = 300;
    const double under = view.Frame().SecondAt(x);
    view.Drag(from, 130, 40);
    EXPECT_NEAR(view.Frame().SecondAt(x + 130), under, 1e-6);
    // The value axes follow what is in view, whatever the pointer's rows.
    const PlotRange fitted = FitValues(view.Data(), view.Range());
    EXPECT_DOUBLE_EQ(view.Range().highTemperature, fitted.highTemperature);
}

TEST_F(PlotViewTest, ARectangleZoomsIntoItsTimesAndValuesAndAClickDoesNot) {
    const PixelRect area = view.Area();
    const PlotFrame before = view.Frame();
    const double firstSecond = before.SecondAt(area.left + 100);
    const double lastSecond = before.SecondAt(area.left + 301);
    const auto temperatureAt = [&](const PlotFrame& frame, int y) {
        const PlotRange& range = view.Range();
        return range.lowTemperature + (frame.TemperatureY(range.lowTemperature) - y) / area.height *
                                          (range.highTemperature - range.lowTemperature);
    };
    const double high = temperatureAt(before, area.top + 50);
    const double low = temperatureAt(before, area.top + 151);
    const PlotRange whole = view.Range();
    EXPECT_FALSE(view.ZoomInto(area.left + 100, area.top + 50, area.left + 102, area.top + 150));
    EXPECT_DOUBLE_EQ(view.Range().firstSecond, whole.firstSecond);
    // Drawn from its bottom right corner, as from its top left.
    EXPECT_TRUE(view.ZoomInto(area.left + 300, area.top + 150, area.left + 100, area.top + 50));
    EXPECT_NEAR(view.Range().firstSecond, firstSecond, 1e-6);
    EXPECT_NEAR(view.Range().lastSecond, lastSecond, 1e-6);
    EXPECT_NEAR(view.Range().highTemperature, high, 1e-6);
    EXPECT_NEAR(view.Range().lowTemperature, low, 1e-6);
    // Its values stay where the user put them while the view is dragged along.
    view.Drag(view.Range(), 0, 40);
    EXPECT_GT(view.Range().highTemperature, high);
    view.ResetZoom();
    EXPECT_DOUBLE_EQ(view.Range().firstSecond, 3600);
    EXPECT_DOUBLE_EQ(view.Range().lastSecond, 7199);
}

TEST_F(PlotViewTest, TwoCursorsInTurnTellTheDifferencesBetweenThem) {
    Show(4000, 4100);
    EXPECT_TRUE(view.PlaceCursor(XAt(4010.2)));
    EXPECT_TRUE(view.PlaceCursor(XAt(4069.8)));
    ASSERT_TRUE(view.Cursors()[0] && view.Cursors()[1]);
    EXPECT_EQ(view.Cursors()[0]->reading, 4010U - 3600);
    EXPECT_EQ(view.CursorsText(),
              "A: day 1 01:06:50.000  26.000 °C  1000.000 Ω\n"
              "B: day 1 01:07:50.000  23.000 °C  1000.000 Ω\n"
              "Δt 00:01:00.000  ΔT -3.000 °C  ΔR 0.000 Ω  ΔT/Δt -3.0000 °C/min");
    // The third goes to A again.
    EXPECT_TRUE(view.PlaceCursor(XAt(4071)));
    EXPECT_EQ(view.Cursors()[0]->reading, 4071U - 3600);
    // The cursors stay on their readings when the view moves.
    Show(4050, 4150);
    EXPECT_EQ(view.Cursors()[0]->reading, 4071U - 3600);
    view.ClearCursors();
    EXPECT_EQ(view.CursorsText(), "");
}

TEST_F(PlotViewTest, TellsTheFiguresOfWhatIsInViewAndUnderThePointer) {
    // 4200 to 4206: seven readings, 20 + second % 7 runs through 20 to 26 once.
    Show(4200, 4206.5);
    EXPECT_EQ(view.Statistics(),
              "In view: 7 readings, min 20.000, max 26.000, mean 23.000, sd 2.160 °C");
    EXPECT_EQ(view.ReadoutAt(XAt(4203.1)), "day 1 01:10:03.000  23.000 °C  1003.000 Ω");
    PlotData fahrenheit = view.Data();
    fahrenheit.fahrenheit = true;
    view.ChangeUnit(fahrenheit);
    EXPECT_EQ(view.Statistics(),
              "In view: 7 readings, min 68.000, max 78.800, mean 73.400, sd 3.888 °F");
    EXPECT_EQ(view.ExportCaption("U_data.txt"),
              (std::vector<std::string>{"U_data.txt, day 1 01:10:00.000 to day 1 01:10:06.500",
                                        view.Statistics()}));
}

// Readings an hour apart: between them the pointer reads the time alone, and a
// cursor finds nothing to stand on.
TEST(PlotViewGap, ReadsTheTimeAloneWhereNoReadingIsNear) {
    RecordingParser parser;
    parser.Feed(kHeader + Readings(3600, 600) + Readings(7800, 600));
    MinMaxPyramid pyramid;
    pyramid.Extend(parser.File().readings);
    PlotView view;
    view.SetBounds({0, 0, 800, 500});
    view.SetData({&parser.File(), &pyramid, {0}, false, {}});
    const double x = view.Frame().X(5700.2505);
    EXPECT_EQ(view.ReadoutAt(x), "day 1 01:35:00.250");
    EXPECT_FALSE(view.PlaceCursor(x));
    EXPECT_FALSE(view.Cursors()[0]);
}

TEST_F(PlotViewTest, FollowsTheNewestReadingOnlyWhileItShowsIt) {
    parser.Feed(Readings(7200, 1));
    view.DataGrew(Data());
    EXPECT_DOUBLE_EQ(view.Range().lastSecond, 7200);
    Show(7001, 7200);
    parser.Feed(Readings(7201, 60));
    view.DataGrew(Data());
    EXPECT_DOUBLE_EQ(view.Range().firstSecond, 7061);
    EXPECT_DOUBLE_EQ(view.Range().lastSecond, 7260);
    Show(4000, 5000);
    parser.Feed(Readings(7261, 60));
    view.DataGrew(Data());
    EXPECT_DOUBLE_EQ(view.Range().firstSecond, 4000);
    EXPECT_DOUBLE_EQ(view.Range().lastSecond, 5000);
}

// The readings move an hour on (a date given that bridges the hour skipped in
// spring moves them so): a zoomed view goes with them and shows the same ones.
TEST_F(PlotViewTest, StaysOnItsReadingsWhenTheyMoveOnTheTimeline) {
    RecordingParser moved;
    moved.Feed(kHeader + Readings(7200, 3600));
    MinMaxPyramid movedPyramid;
    movedPyramid.Extend(moved.File().readings);
    Show(4000.5, 4100.25);
    view.PlaceCursor(XAt(4050));
    view.MoveTimeline([&] { return PlotData{&moved.File(), &movedPyramid, {0}, false, {}}; });
    EXPECT_NEAR(view.Range().firstSecond, 7600.5, 1e-9);
    EXPECT_NEAR(view.Range().lastSecond, 7700.25, 1e-9);
    EXPECT_EQ(view.Cursors()[0]->reading, 450U);
}

TEST_F(PlotViewTest, KeepsATemperatureAxisTheUserFixedUntilReleased) {
    view.SetFixedTemperature(std::pair{10.0, 30.0});
    view.Wheel(2, 400);
    view.ResetZoom();
    EXPECT_DOUBLE_EQ(view.Range().lowTemperature, 10);
    EXPECT_DOUBLE_EQ(view.Range().highTemperature, 30);
    view.SetFixedTemperature(std::nullopt);
    EXPECT_LT(view.Range().highTemperature, 30);
}

TEST_F(PlotViewTest, CentresOnAMomentAtMostTenMinutesWide) {
    view.CenterOn(5000);
    EXPECT_DOUBLE_EQ(view.Range().firstSecond, 4700);
    EXPECT_DOUBLE_EQ(view.Range().lastSecond, 5300);
}

// The boxes of the cursors and of the cross-hair stay where they can be read.
TEST_F(PlotViewTest, KeepsItsBoxesInsideThePlot) {
    const PixelRect area = view.Area();
    const PixelRect box = view.CursorBox(200, 40);
    EXPECT_TRUE(area.Contains(box.left, box.top));
    view.MoveCursorBox(box, 5000, -300);
    const PixelRect moved = view.CursorBox(200, 40);
    EXPECT_EQ(moved.Right(), view.Bounds().Right());
    EXPECT_EQ(moved.top, 0);
    const PixelRect readout = view.ReadoutBox(area.Right() - 5, area.Bottom() - 5, 150, 14);
    EXPECT_LE(readout.Right(), area.Right());
    EXPECT_LE(readout.Bottom(), area.Bottom());
    EXPECT_FALSE(readout.Contains(area.Right() - 5, area.Bottom() - 5));
}

} // namespace

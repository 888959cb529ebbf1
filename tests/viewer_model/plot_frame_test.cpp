// What one paint of a plot draws, as lines, marks and texts in pixels, before
// any painter turns them into pixels of its own.

#include "recording/recording_parser.h"
#include "recording/series_parser.h"
#include "viewer/plot_frame.h"
#include "viewer/plot_queries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <random>

namespace {

// Checks what a plot frame hands to a painter, without a window. Text goes through a parser, its
// readings into a pyramid, and the lines, ticks, marks and legend of the resulting frame are
// compared with values worked out from the same input. ReadingLines and Steady write that input,
// and Plotted takes it through parser, pyramid, data and fitted range before it hands out frames
// on one fixed pixel rectangle. Each test builds its own Plotted, so they share no changing state.
// Text widths come from SevenPixelsAChar, so no font affects the results.
constexpr const char* kHeader = "Time       t(C)        R(ohm)\r\r\n";
constexpr PixelRect kBounds{0, 0, 800, 500};

// Reading lines step seconds apart from the second of the day first on, with
// temperatures from temperature(i) for the i-th.
template <class Temperature>
std::string ReadingLines(int first, int count, int step, const Temperature& temperature) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        // The clock wraps at midnight and the line carries no date: from 43200 in steps of 10,
        // reading 4320 is written as 00:00:00. Only the clock going back tells the parser that a
        // new day began.
        const int second = (first + i * step) % 86400;
        char line[64];
        // The temperature has its sign and is padded on the right to nine characters, so 25.0
        // becomes +25.000 and two spaces. Such a line takes 31 characters of the 64.
        std::snprintf(line, sizeof line, "%02d:%02d:%02d %+-9.3f  +1100.000\r\n", second / 3600,
                      second / 60 % 60, second % 60, temperature(i));
        bytes += line;
    }
    return bytes;
}

std::string Steady(int first, int count, int step = 1) {
    return ReadingLines(first, count, step, [](int) { return 25.0; });
}

struct Plotted {
    // The order matters: Finish comes before the readings are taken, the pyramid is built from
    // them, and FitAll needs data complete. By default only the first recording is chosen.
    explicit Plotted(const std::string& bytes, std::vector<std::size_t> chosen = {0},
                     bool overlay = false) {
        parser.Feed(bytes);
        parser.Finish();
        pyramid.Extend(parser.File().readings);
        // data points at this object's own parser and pyramid, so a copy of a Plotted would still
        // point into the one it was copied from.
        data = {&parser.File(), &pyramid, std::move(chosen), false, parser.FirstDate(), overlay};
        range = FitAll(data);
    }
    PlotFrame Frame() const { return PlotFrame(data, range, PlotAreaIn(kBounds)); }

    SeriesParser parser;
    MinMaxPyramid pyramid;
    PlotData data;
    PlotRange range;
};

// Fifty thousand readings on 650 columns, spikes among them at random: each
// column is one line from its least to its greatest reading, and one joining it
// to the column before, never more.
TEST(PlotFrame, DrawsEachColumnFromItsLeastToItsGreatestReadingInTwoLines) {
    // The fixed seed gives the same spikes on every run. About one reading in 31 becomes a whole
    // degree from 20 to 59, the others stay at 25.
    std::mt19937 random(11);
    const Plotted plotted(kHeader + ReadingLines(0, 50000, 1, [&](int) {
                              return random() % 31 == 0 ? 20.0 + random() % 40 : 25.0;
                          }));
    const PlotFrame frame = plotted.Frame();
    const PixelRect area = frame.Area();
    const std::vector<PlotFrame::Curves> curves = frame.AllCurves();
    ASSERT_EQ(curves.size(), 1U);
    std::map<int, int> endingIn;
    int vertical = 0;
    const Readings& readings = plotted.parser.File().readings;
    for (const PlotFrame::Line& line : curves[0].temperature) {
        // A line counts for the column where it ends, so the one joining two columns counts for
        // the later of them, together with that column's own line.
        ++endingIn[static_cast<int>(std::floor(line.x1)) - area.left];
        // A slanting line joins two columns and has no least and greatest of its own to compare.
        if (line.x0 != line.x1) {
            continue;
        }
        ++vertical;
        const int column = static_cast<int>(std::floor(line.x0)) - area.left;
        const double from = plotted.range.firstSecond + column * frame.SecondsPerPixel();
        const double to = plotted.range.firstSecond + (column + 1) * frame.SecondsPerPixel();
        // The expected extremes come from a plain pass over all readings, independent of the
        // pyramid. Starting at the opposite limits lets the first reading found replace both.
        std::int32_t least = INT32_MAX;
        std::int32_t most = INT32_MIN;
        for (const Reading& reading : readings) {
            // A column takes its first second but not its end, which belongs to the next one. The
            // last column has no next, so it also takes the reading exactly at the end of the
            // range.
            if (reading.Seconds() >= from && (reading.Seconds() < to || column + 1 == area.width)) {
                least = std::min<std::int32_t>(least, reading.milliCelsius);
                most = std::max<std::int32_t>(most, reading.milliCelsius);
            }
        }
        EXPECT_DOUBLE_EQ(line.y0, frame.TemperatureY(least / 1000.0)) << column;
        EXPECT_DOUBLE_EQ(line.y1, frame.TemperatureY(most / 1000.0)) << column;
    }
    // Without this the checks above could pass with no vertical line drawn. Some 77 readings share
    // a column, so roughly nine columns in ten hold a spike.
    EXPECT_GT(vertical, area.width / 2);
    for (const auto& [column, lines] : endingIn) {
        EXPECT_LE(lines, 2) << column;
    }
    EXPECT_EQ(curves[0].temperatureColor, PlotColors::kTemperature);
    EXPECT_EQ(curves[0].ohmsColor, PlotColors::kOhms);
}

// An instrument away for an hour: nothing is drawn across the hour.
TEST(PlotFrame, DrawsNothingAcrossAGapInTheReadings) {
    const Plotted plotted(kHeader + Steady(36000, 600) + Steady(40200, 600));
    const PlotFrame frame = plotted.Frame();
    // The runs end at 36599 and start again at 40200. Both limits lie one second inside the gap,
    // so a line joining those two readings would pass both and be caught.
    const double gapFrom = frame.X(36600);
    const double gapTo = frame.X(40199);
    const std::vector<PlotFrame::Curves> curves = frame.AllCurves();
    for (const std::vector<PlotFrame::Line>* lines : {&curves[0].temperature, &curves[0].ohms}) {
        // An empty list would pass the loop below without checking anything.
        EXPECT_FALSE(lines->empty());
        for (const PlotFrame::Line& line : *lines) {
            EXPECT_FALSE(std::min(line.x0, line.x1) < gapFrom &&
                         std::max(line.x0, line.x1) > gapTo);
        }
    }
}

// The value ticks lie where their labels say, inside the plot.
TEST(PlotFrame, LabelsEachValueTickWithTheValueAtItsRow) {
    const Plotted plotted(kHeader + ReadingLines(0, 600, 1, [](int i) { return 20.0 + i % 7; }));
    const PlotFrame frame = plotted.Frame();
    const PixelRect area = frame.Area();
    const std::vector<PlotFrame::ValueMark> temperatures = frame.TemperatureTicks();
    const std::vector<PlotFrame::ValueMark> ohms = frame.OhmsTicks();
    EXPECT_GE(temperatures.size(), 3U);
    // The resistance is 1100 throughout, so this also asks for a usable axis when the least and
    // greatest values are equal.
    EXPECT_GE(ohms.size(), 3U);
    for (const PlotFrame::ValueMark& tick : temperatures) {
        // Reading the label back as a number catches one rounded too far: the value it states must
        // lie on the tick's row to within a millionth of a pixel.
        EXPECT_NEAR(frame.TemperatureY(std::stod(tick.text)), tick.y, 1e-6) << tick.text;
        EXPECT_GE(tick.y, area.top);
        EXPECT_LE(tick.y, area.Bottom() + 1);
    }
    for (const PlotFrame::ValueMark& tick : ohms) {
        EXPECT_NEAR(frame.OhmsY(std::stod(tick.text)), tick.y, 1e-6) << tick.text;
    }
    EXPECT_EQ(frame.TemperatureTitle(), "t (°C)");
}

// Counts bytes, not characters: a degree sign in UTF-8 is two bytes and measures 14 pixels.
int SevenPixelsAChar(std::string_view text) {
    return static_cast<int>(text.size()) * 7;
}

// Overlaid, the axis counts the days elapsed since each recording's start.
TEST(PlotFrame, CountsTheDaysElapsedWhenOverlaid) {
    // The first recording lasts 199990 seconds, about 2.3 days, so it passes one and two full days
    // after its start at noon. The second lasts 990 seconds and adds no day.
    const Plotted plotted(kHeader + Steady(43200, 20000, 10) + "end recording\r\r\n" + kHeader +
                              Steady(3600, 100, 10),
                          {0, 1}, true);
    const PlotFrame frame = plotted.Frame();
    std::vector<std::string> days;
    for (const PlotFrame::TimeMark& tick : frame.TimeTicks(SevenPixelsAChar)) {
        EXPECT_GE(tick.x, frame.Area().left);
        EXPECT_LE(tick.x, frame.Area().Right() + 1);
        // Ticks within a day leave their day text empty, so only the ones that name a day are
        // collected.
        if (!tick.day.empty()) {
            days.push_back(tick.day);
        }
    }
    EXPECT_EQ(days, (std::vector<std::string>{"elapsed", "+1d", "+2d"}));
    EXPECT_TRUE(frame.ClockChanges().empty());
}

// The logger's rows across the autumn change: a mark between the readings
// either side of it, with the clock's step.
TEST(PlotFrame, MarksWhereTheClockWasSetBack) {
    // In UTC these rows are one second apart, from 00:59:58 to 01:00:01, though the written hour
    // falls from 02:59:59 to 02:00:00. The offset going from +02:00 to +01:00 gives the step of
    // minus one hour.
    const Plotted plotted("time,celsius,ohms\r\n"
                          "2026-10-25T02:59:58.000+02:00,1.000,2.000\r\n"
                          "2026-10-25T02:59:59.000+02:00,1.000,2.000\r\n"
                          "2026-10-25T02:00:00.000+01:00,1.000,2.000\r\n"
                          "2026-10-25T02:00:01.000+01:00,1.000,2.000\r\n");
    const PlotFrame frame = plotted.Frame();
    const std::vector<PlotFrame::ClockMark> marks = frame.ClockChanges();
    ASSERT_EQ(marks.size(), 1U);
    EXPECT_EQ(marks[0].text, "clock −01:00");
    const Readings& readings = plotted.parser.File().readings;
    EXPECT_DOUBLE_EQ(marks[0].x, frame.X((readings[1].Seconds() + readings[2].Seconds()) / 2));
}

// Several recordings: each named in its colour, as many as there is room for
// between the axes' titles, and the key of the two quantities.
TEST(PlotFrame, NamesAsManyRecordingsAsTheLegendHasRoomFor) {
    std::string bytes;
    for (int recording = 0; recording < 12; ++recording) {
        bytes += kHeader + Steady(3600 * recording, 60) + "end recording\r\r\n";
    }
    // Two recordings must all find room, twelve must not, so both forms of the legend are covered.
    for (const std::size_t shown : {2U, 12U}) {
        std::vector<std::size_t> chosen(shown);
        std::iota(chosen.begin(), chosen.end(), 0);
        const Plotted plotted(bytes, chosen);
        const PlotFrame frame = plotted.Frame();
        ASSERT_TRUE(frame.HasLegend());
        const std::vector<PlotFrame::LegendEntry> legend = frame.Legend(SevenPixelsAChar);
        std::size_t named = 0;
        // Counts the named recordings at the front. The size is tested first, so the index stays
        // within the legend.
        while (named < legend.size() && legend[named].name.starts_with("Recording ")) {
            EXPECT_EQ(legend[named].name, "Recording " + std::to_string(named + 1));
            EXPECT_EQ(legend[named].swatch, RecordingColor(plotted.data, named));
            ++named;
        }
        // Compares two truths: all are named exactly when two are shown.
        EXPECT_EQ(named == shown, shown == 2) << named;
        // When some are left out, one entry telling how many stands before the key. If 5 of 12
        // were named, entry 5 would read "and 7 more", the key would start at 6 and the legend
        // would have 8 entries.
        const std::size_t key = named == shown ? named : named + 1;
        if (named < shown) {
            EXPECT_EQ(legend[named].name, "and " + std::to_string(shown - named) + " more");
            EXPECT_FALSE(legend[named].swatch);
        }
        ASSERT_EQ(legend.size(), key + 2);
        EXPECT_EQ(legend[key].name, "temperature");
        EXPECT_EQ(legend[key + 1].name, "resistance");
        const PlotFrame::LegendEntry& last = legend.back();
        // An entry reaches from its swatch over a gap of 4 pixels to the end of its name, and the
        // last must end before the resistance title at the right edge.
        EXPECT_LE(last.x + PlotFrame::kLegendSwatch + 4 + SevenPixelsAChar(last.name),
                  frame.Area().Right() - SevenPixelsAChar(PlotFrame::OhmsTitle()));
    }
}

TEST(PlotFrame, SaysWhenThereIsNothingToDraw) {
    const Plotted empty(kHeader);
    EXPECT_FALSE(empty.Frame().HasAxes());
    EXPECT_EQ(empty.Frame().NoCurvesText(), "No readings in this file");
    // The first recording is empty and the second has ten readings. With only the first chosen the
    // axes remain, but the text blames the choice rather than the file.
    const Plotted unchosen(std::string(kHeader) + "end recording\r\r\n" + kHeader + Steady(0, 10));
    EXPECT_TRUE(unchosen.Frame().HasAxes());
    EXPECT_EQ(unchosen.Frame().NoCurvesText(), "No readings in the chosen recordings");
    // With no file set at all the frame is blank, which differs from a file without readings.
    const PlotData none;
    EXPECT_TRUE(PlotFrame(none, PlotRange{}, PlotAreaIn(kBounds)).Blank());
}

} // namespace

#include "recording/recording_parser.h"
#include "recording/series_parser.h"
#include "tests/support/step_recording.h"
#include "tests/support/time_zone.h"
#include "viewer/plot_renderer.h"
#include "viewer/viewer_window.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace {

// A recording of ten minutes at 25 °C and 1100 Ω from each of the minutes of the day.
std::string TenMinutesFrom(std::initializer_list<int> minutesOfDay) {
    std::string bytes = "Time       t(C)        R(ohm)\r\r\n";
    for (const int from : minutesOfDay) {
        for (int second = 0; second < 600; ++second) {
            const int minute = from + second / 60;
            char line[64];
            std::snprintf(line, sizeof line, "%02d:%02d:%02d +25.000    +1100.000\r\n", minute / 60,
                          minute % 60, second % 60);
            bytes += line;
        }
    }
    return bytes;
}

// The whole of a file's first recording painted, and the range and the plot's
// area it was painted in.
struct Painted {
    QImage image;
    PlotRange range;
    QRect area;
};

Painted PaintWhole(const RecordingFile& file) {
    MinMaxPyramid pyramid;
    pyramid.Extend(file.readings);
    const PlotData data{&file, &pyramid, {0}, false, {}};
    Painted painted{QImage(800, 500, QImage::Format_RGB32), PlotRenderer::FitAll(data), {}};
    painted.area = PlotRenderer::PlotArea(painted.image.rect());
    QPainter painter(&painted.image);
    PlotRenderer::Paint(painter, painted.image.rect(), data, painted.range);
    return painted;
}

// Rows of the column where the colour is drawn.
std::vector<int> RowsOf(const QImage& image, int x, const QColor& color) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == color) {
            rows.push_back(y);
        }
    }
    return rows;
}

TEST(PlotRendering, DrawsEachLineWhereItsValuesSay) {
    RecordingParser parser;
    parser.Feed(StepRecording());
    MinMaxPyramid pyramid;
    pyramid.Extend(parser.File().readings);
    const PlotData data{&parser.File(), &pyramid, {0}, false, {}};
    const double start = 10 * 3600;
    const PlotRange range{start, start + 1200, 0, 100, 900, 1400};

    QImage image(800, 500, QImage::Format_RGB32);
    QPainter painter(&image);
    PlotRenderer::Paint(painter, image.rect(), data, range);
    painter.end();

    const QRect area = PlotRenderer::PlotArea(image.rect());
    const auto y = [&](double share) { return area.bottom() + 1 - share * area.height(); };
    const auto near = [](const std::vector<int>& rows, double expected) {
        return !rows.empty() && std::abs(rows.front() - expected) <= 2 &&
               std::abs(rows.back() - expected) <= 2;
    };
    const int early = area.left() + area.width() / 4;
    const int late = area.left() + area.width() * 3 / 4;
    EXPECT_TRUE(near(RowsOf(image, early, PlotRenderer::kTemperatureColor), y(0.25)));
    EXPECT_TRUE(near(RowsOf(image, late, PlotRenderer::kTemperatureColor), y(0.75)));
    EXPECT_TRUE(near(RowsOf(image, early, PlotRenderer::kOhmsColor), y(0.4)));
    EXPECT_TRUE(near(RowsOf(image, late, PlotRenderer::kOhmsColor), y(0.8)));
    // The step joins both levels in the middle.
    std::vector<int> step;
    for (int x = area.left() + area.width() / 2 - 2; x <= area.left() + area.width() / 2 + 2; ++x) {
        const std::vector<int> rows = RowsOf(image, x, PlotRenderer::kTemperatureColor);
        step.insert(step.end(), rows.begin(), rows.end());
    }
    std::sort(step.begin(), step.end());
    EXPECT_TRUE(!step.empty() && near({step.front()}, y(0.75)) && near({step.back()}, y(0.25)));
}

// An instrument away for an hour: ten minutes, an hour and ten minutes later
// ten more, all at 25 °C. Nothing is drawn across the hour, as if measured.
TEST(PlotRendering, DrawsReadingsAnHourApartAsSeparatePieces) {
    const std::string bytes = TenMinutesFrom({10 * 60, 11 * 60 + 10});
    RecordingParser parser;
    parser.Feed(bytes);
    const auto [image, range, area] = PaintWhole(parser.File());
    const auto xAt = [&](double second) {
        return static_cast<int>(area.left() + (second - range.firstSecond) /
                                                  (range.lastSecond - range.firstSecond) *
                                                  area.width());
    };
    for (const QColor& color : {PlotRenderer::kTemperatureColor, PlotRenderer::kOhmsColor}) {
        EXPECT_FALSE(RowsOf(image, xAt(10 * 3600 + 300), color).empty());
        EXPECT_TRUE(RowsOf(image, xAt(10 * 3600 + 2400), color).empty());
        EXPECT_FALSE(RowsOf(image, xAt(11 * 3600 + 900), color).empty());
    }
}

// Tens of readings to a pixel column, one or two seconds apart at random, and
// among them some at 75 °C: each one's column is found however the spacing
// runs, and its spike drawn there.
TEST(PlotRendering, DrawsSpikesAmongManyUnevenlySpacedReadingsInTheirColumns) {
    std::string bytes = "Time       t(C)        R(ohm)\r\r\n";
    std::mt19937 random(7);
    std::vector<int> spikes;
    int second = 0;
    for (int i = 0; i < 20000; ++i) {
        second += 1 + static_cast<int>(random() % 2);
        const bool spike = i % 997 == 500;
        if (spike) {
            spikes.push_back(second);
        }
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d %+-9.3f  +1100.000\r\n", second / 3600,
                      second / 60 % 60, second % 60, spike ? 75.0 : 25.0);
        bytes += line;
    }
    RecordingParser parser;
    parser.Feed(bytes);
    const auto [image, range, area] = PaintWhole(parser.File());
    // The columns whose span of time holds a spike.
    std::vector<int> expected;
    for (const int spike : spikes) {
        expected.push_back(static_cast<int>(
            area.left() +
            (spike - range.firstSecond) / (range.lastSecond - range.firstSecond) * area.width()));
    }
    const int top =
        static_cast<int>(area.bottom() + 1 -
                         (75 - range.lowTemperature) /
                             (range.highTemperature - range.lowTemperature) * area.height());
    std::vector<int> spiked;
    for (int column = area.left() + 1; column < area.right() - 1; ++column) {
        const std::vector<int> rows = RowsOf(image, column, PlotRenderer::kTemperatureColor);
        ASSERT_FALSE(rows.empty()) << column;
        if (std::abs(rows.front() - top) <= 2) {
            spiked.push_back(column);
        }
    }
    EXPECT_EQ(spiked, expected);
}

// Ten minutes before the clock is put forward in spring and ten after: once
// the date is known the readings either side are a second apart, joined, with
// the clock's step marked between them; not an hour's gap.
TEST(PlotRendering, JoinsTheReadingsEitherSideOfTheHourSkippedInSpring) {
    const TimeZone zone("Europe/Berlin");
    const std::string bytes = TenMinutesFrom({1 * 60 + 50, 3 * 60});
    SeriesParser parser;
    parser.Feed(bytes);
    parser.Finish();
    parser.KnowFirstDate(std::chrono::sys_days{std::chrono::year{2026} / std::chrono::March / 29}
                             .time_since_epoch()
                             .count());
    const auto [image, range, area] = PaintWhole(parser.File());
    EXPECT_DOUBLE_EQ(range.lastSecond - range.firstSecond, 1199);
    const double change = range.firstSecond + 599.5;
    EXPECT_EQ(PlotRenderer::ClockShiftAt(parser.File(), change - 1), 0);
    EXPECT_EQ(PlotRenderer::ClockShiftAt(parser.File(), change + 1), 3600);
    // The marker's dashed line, drawn over the curves where the clock stepped.
    const int marked = area.left() + area.width() / 2;
    for (const QColor& color : {PlotRenderer::kTemperatureColor, PlotRenderer::kOhmsColor}) {
        for (int x = area.left() + 1; x < area.right() - 1; ++x) {
            EXPECT_TRUE(std::abs(x - marked) <= 1 || !RowsOf(image, x, color).empty()) << x;
        }
    }
    int markerPixels = 0;
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        const QColor pixel = image.pixelColor(marked, y);
        markerPixels += pixel != QColor(Qt::white) && pixel != PlotRenderer::kTemperatureColor &&
                                pixel != PlotRenderer::kOhmsColor && pixel.red() != pixel.blue()
                            ? 1
                            : 0;
    }
    EXPECT_GT(markerPixels, area.height() / 4);
}

// A file without readings shows that, not axes made up for it.
TEST(PlotRendering, ShowsNoAxesForAFileWithoutReadings) {
    RecordingParser parser;
    parser.Feed("Time       t(C)        R(ohm)\r\r\n");
    MinMaxPyramid pyramid;
    const PlotData data{&parser.File(), &pyramid, {0}, false, {}};
    QImage image(800, 500, QImage::Format_RGB32);
    QPainter painter(&image);
    PlotRenderer::Paint(painter, image.rect(), data, PlotRenderer::FitAll(data));
    painter.end();
    const QRect area = PlotRenderer::PlotArea(image.rect());
    EXPECT_EQ(image.pixelColor(area.topLeft()), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(area.bottomRight() - QPoint(1, 1)), QColor(Qt::white));
    EXPECT_NE(image, [&] {
        QImage blank(image.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        return blank;
    }());
}

// Several recordings: colours apart from the axes' and from each other, and a
// legend above the plot, off the data, that tells the lines apart.
TEST(PlotRendering, DrawsSeveralRecordingsInColoursNoAxisUses) {
    RecordingParser parser;
    std::string bytes;
    for (int recording = 0; recording < 5; ++recording) {
        bytes += StepRecording();
    }
    parser.Feed(bytes);
    MinMaxPyramid pyramid;
    pyramid.Extend(parser.File().readings);
    const PlotData data{&parser.File(), &pyramid, {0, 1, 2, 3, 4}, false, {}, true};
    std::vector<QColor> colours;
    for (std::size_t recording = 0; recording < 5; ++recording) {
        const QColor colour = PlotRenderer::RecordingColor(data, recording);
        EXPECT_NE(colour, PlotRenderer::kTemperatureColor);
        EXPECT_NE(colour, PlotRenderer::kOhmsColor);
        EXPECT_EQ(std::count(colours.begin(), colours.end(), colour), 0);
        colours.push_back(colour);
    }
    QImage image(800, 500, QImage::Format_RGB32);
    QPainter painter(&image);
    PlotRenderer::Paint(painter, image.rect(), data, PlotRenderer::FitAll(data));
    painter.end();
    const QRect area = PlotRenderer::PlotArea(image.rect());
    // The legend's swatches lie above the plot's area.
    int above = 0;
    for (int y = 0; y < area.top(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            above += image.pixelColor(x, y) == colours[1] ? 1 : 0;
        }
    }
    EXPECT_GT(above, 0);
}

// Zoomed in after the hour the clock skipped in spring, with two cursors: a
// date given bridges the hour and the readings move an hour back on the
// timeline; the view and the cursors go with them, and back when another
// date undoes the bridge. So does a view over the skipped hour.
TEST(ViewerWindow, KeepsTheViewAndTheCursorsOnTheirReadingsWhenTheDateIsGiven) {
    const TimeZone zone("Europe/Berlin");
    QTemporaryDir folder;
    const QString path = folder.filePath("U_data.txt");
    std::ofstream(path.toStdString(), std::ios::binary)
        << TenMinutesFrom({1 * 60 + 50, 3 * 60}) + "end recording\r\r\n";
    ViewerWindow window;
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.Open(path.toStdString());
    ASSERT_TRUE(loaded.wait(5000));
    PlotWidget& plot = *window.Plot();
    const RecordingFile& file = window.Source()->File();
    const QRect area = PlotRenderer::PlotArea(plot.rect());
    // Where a reading lies across the view, from 0 at its left to 1 at its right.
    const auto across = [&](std::size_t reading) {
        return (file.readings[reading].Seconds() - plot.Range().firstSecond) /
               (plot.Range().lastSecond - plot.Range().firstSecond);
    };
    const auto xAt = [&](double second) {
        return static_cast<int>(
            area.left() + (second - plot.Range().firstSecond) /
                              (plot.Range().lastSecond - plot.Range().firstSecond) * area.width());
    };
    // The readings in view, as (recording, first, count).
    const auto inView = [&] {
        std::vector<std::array<std::size_t, 3>> runs;
        for (const ReadingRun& run : plot.VisibleRuns()) {
            runs.push_back({run.recording, run.first, run.count});
        }
        return runs;
    };
    const std::int64_t spring =
        std::chrono::sys_days{std::chrono::year{2026} / std::chrono::March / 29}
            .time_since_epoch()
            .count();

    // 03:02:00 to 03:04:00, an hour skipped before; cursors at 03:02:30 and 03:03:30.
    PlotRange range = plot.Range();
    range.firstSecond = 3 * 3600 + 120;
    range.lastSecond = 3 * 3600 + 240;
    plot.SetRange(range);
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(3 * 3600 + 150), 100));
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(3 * 3600 + 210), 100));
    // Shift let go, so that later tests start without it.
    QTest::keyRelease(&plot, Qt::Key_Shift);
    ASSERT_TRUE(plot.Cursors()[0] && plot.Cursors()[1]);
    const auto cursors = plot.Cursors();
    const auto runs = inView();
    const double cursorA = across(cursors[0]->reading);
    const double cursorB = across(cursors[1]->reading);

    window.SetFirstDate(spring);
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, 2 * 3600 + 120);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, 2 * 3600 + 240);
    EXPECT_EQ(inView(), runs);
    EXPECT_EQ(plot.Cursors(), cursors);
    EXPECT_DOUBLE_EQ(across(cursors[0]->reading), cursorA);
    EXPECT_DOUBLE_EQ(across(cursors[1]->reading), cursorB);
    EXPECT_EQ(plot.CursorsText().split('\n').first().toStdString(),
              "A: 2026-03-29 03:02:30.000  25.000 °C  1100.000 Ω");

    // A day without a change undoes the bridge.
    window.SetFirstDate(spring + 1);
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, 3 * 3600 + 120);
    EXPECT_EQ(inView(), runs);
    EXPECT_EQ(plot.Cursors(), cursors);

    // From 01:59:00 to 03:01:00: the same 121 readings, an hour closer together.
    range.firstSecond = 3600 + 59 * 60;
    range.lastSecond = 3 * 3600 + 60;
    plot.SetRange(range);
    const auto over = inView();
    ASSERT_EQ(over.size(), 1U);
    EXPECT_EQ(over[0][2], 121U);
    window.SetFirstDate(spring);
    EXPECT_DOUBLE_EQ(plot.Range().firstSecond, 3600 + 59 * 60);
    EXPECT_DOUBLE_EQ(plot.Range().lastSecond, 2 * 3600 + 60);
    EXPECT_EQ(inView(), over);
}

TEST(ViewerWindow, ListsRecordingsAndProblemsAndExports) {
    QTemporaryDir folder;
    const QString path = folder.filePath("U_data.txt");
    std::ofstream(path.toStdString(), std::ios::binary)
        << "notes\r\n" + StepRecording() + StepRecording();
    ViewerWindow window;
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.Open(path.toStdString());
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(window.Recordings()->rowCount(), 2);
    EXPECT_EQ(window.Recordings()->Chosen(), std::vector<std::size_t>{1});
    ASSERT_EQ(window.Problems()->count(), 1);
    EXPECT_EQ(window.Problems()->item(0)->text(), "line 1: text outside a recording: notes");

    // The table follows the unit.
    window.FahrenheitAction()->setChecked(true);
    EXPECT_EQ(window.Recordings()->horizontalHeaderItem(4)->text(), "Min °F");
    EXPECT_EQ(window.Recordings()->item(0, 4)->text(), "77.000");
    window.FahrenheitAction()->setChecked(false);
    EXPECT_EQ(window.Recordings()->item(0, 4)->text(), "25.000");

    // A double click on a problem shows its place: here the start of the first recording.
    QListWidgetItem* problem = window.Problems()->item(0);
    emit window.Problems()->itemDoubleClicked(problem);
    EXPECT_EQ(window.Recordings()->Chosen(), (std::vector<std::size_t>{0, 1}));
    const PlotRange shown = window.Plot()->Range();
    EXPECT_LE(shown.lastSecond - shown.firstSecond, 600);
    EXPECT_LT(shown.firstSecond, 10 * 3600);
    EXPECT_GT(shown.lastSecond, 10 * 3600);

    // Only what is in view: the first recording's minute from 10:05 on.
    PlotRange minute = window.Plot()->Range();
    minute.firstSecond = 10 * 3600 + 300;
    minute.lastSecond = minute.firstSecond + 59.5;
    window.Plot()->SetRange(minute);
    const QString visible = folder.filePath("visible.csv");
    ASSERT_EQ(window.ExportVisibleCsv(visible), ExportResult::Written);
    QFile visibleRows(visible);
    ASSERT_TRUE(visibleRows.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = visibleRows.readAll().split('\n');
    ASSERT_EQ(rows.size(), 62);
    EXPECT_TRUE(rows[1].startsWith("1,10:05:00.000,300.000,"));
    EXPECT_TRUE(rows[60].startsWith("1,10:05:59.000,359.000,"));

    // Overlaid, both recordings start at 0.
    window.OverlayAction()->setChecked(true);
    EXPECT_DOUBLE_EQ(window.Plot()->Range().firstSecond, 0);
    EXPECT_DOUBLE_EQ(window.Plot()->Range().lastSecond, 1199);
    window.OverlayAction()->setChecked(false);

    // Never over the recordings themselves.
    EXPECT_EQ(window.ExportCsv(path), ExportResult::WouldOverwriteSource);
    EXPECT_EQ(window.ExportImage(path), ExportResult::WouldOverwriteSource);
    EXPECT_EQ(QFileInfo(path).size(), 7 + 2 * static_cast<qint64>(StepRecording().size()));

    const QString csv = folder.filePath("out.csv");
    ASSERT_EQ(window.ExportCsv(csv), ExportResult::Written);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count('\n'), 2401);
    written.close();

    // Once the file's first day has a date, the rows have timestamps.
    // Without a date the start tells the day: both recordings start at 10:00.
    EXPECT_EQ(window.Recordings()->item(1, 1)->text(), "day 2 10:00:00.000");
    window.SetFirstDate(20000);
    ASSERT_EQ(window.ExportCsv(csv), ExportResult::Written);
    written.setFileName(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << QFileInfo(csv).size();
    const QByteArray title = written.readLine();
    EXPECT_TRUE(title.endsWith(",timestamp,unix_ms\r\n"));
    const QByteArray row = written.readLine();
    EXPECT_TRUE(row.contains(",2024-10-04T10:00:00.000+"));
    // The pictures carry the file, the time range and the figures of the view
    // in a band above the plot.
    ASSERT_EQ(window.ExportImage(folder.filePath("plot.png")), ExportResult::Written);
    const QImage png(folder.filePath("plot.png"));
    EXPECT_EQ(png.width(), window.Plot()->width());
    EXPECT_GT(png.height(), window.Plot()->height());
    ASSERT_EQ(window.ExportSvg(folder.filePath("plot.svg")), ExportResult::Written);
    QFile svg(folder.filePath("plot.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("<svg"));
    EXPECT_TRUE(svgText.contains("U_data.txt, 2024-10-04 10:00:00.000 to 2024-10-05 10:19:59.000"))
        << svgText.left(2000).toStdString();
    EXPECT_TRUE(svgText.contains(window.Plot()->Statistics().toUtf8()));
}

// The logger's folder: its days in one series, dated by their rows, problems
// named by their file, exports never over a day's file.
TEST(ViewerWindow, ShowsAFolderOfDailyFilesWithTheirDates) {
    QTemporaryDir folder;
    std::ofstream(folder.filePath("teskvarnol-2026-12-16.csv").toStdString(), std::ios::binary)
        << "time,celsius,ohms\r\n"
           "2026-12-16T23:59:59.500+01:00,23.500,1091.234\r\n";
    std::ofstream(folder.filePath("teskvarnol-2026-12-17.csv").toStdString(), std::ios::binary)
        << "time,celsius,ohms\r\n"
           "garbage\r\n"
           "2026-12-17T00:00:00.500+01:00,23.502,1091.242\r\n";
    ViewerWindow window;
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.Open(folder.path().toStdString());
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(window.Recordings()->rowCount(), 2);
    EXPECT_EQ(window.Recordings()->item(0, 1)->text(), "2026-12-16 23:59:59.500");
    EXPECT_EQ(window.Recordings()->item(1, 1)->text(), "2026-12-17 00:00:00.500");
    ASSERT_EQ(window.Problems()->count(), 1);
    EXPECT_EQ(window.Problems()->item(0)->text(),
              "teskvarnol-2026-12-17.csv, line 2: unknown line: garbage");
    EXPECT_EQ(window.Plot()->Data().firstDate,
              std::chrono::sys_days(std::chrono::year(2026) / std::chrono::December / 16)
                  .time_since_epoch()
                  .count());

    EXPECT_EQ(window.ExportCsv(folder.filePath("teskvarnol-2026-12-16.csv")),
              ExportResult::WouldOverwriteSource);
    const QString csv = folder.filePath("days.csv");
    ASSERT_EQ(window.ExportCsv(csv), ExportResult::Written);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms,timestamp,unix_ms\r\n"
              "2,00:00:00.500,0.000,23.502,74.304,1091.242,2026-12-17T00:00:00.500+01:00,"
              "1797462000500\r\n");
}

} // namespace

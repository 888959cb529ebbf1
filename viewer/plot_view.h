#pragma once

#include "recording/csv_export.h"
#include "viewer/plot_data.h"
#include "viewer/plot_frame.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a plot on screen shows and how the user moves it, apart from any widget:
// the time span and value axes in view, whether they follow the data, the two
// cursors, and the texts about what is in view. A front end hands it the plot's
// bounds and the user's gestures in pixels, paints its Frame() and shows its
// texts; after each change it repaints and shows them anew.
//
// The wheel zooms the time around the pointer, a rectangle zooms into it, a drag
// moves the plot along, and a reset shows everything again; zoom and drag keep
// to the data and a margin around it. Two cursors are placed in turn on the
// readings nearest to where they are put.
class PlotView {
public:
    // Zooming in stops where a pixel column holds a hundredth of a second.
    static constexpr double kLeastSecondsPerPixel = 0.01;

    // The whole plot's rectangle, the axes and the rows above included.
    void SetBounds(const PixelRect& bounds) { m_bounds = bounds; }
    const PixelRect& Bounds() const { return m_bounds; }
    PixelRect Area() const { return PlotAreaIn(m_bounds); }
    // The view in pixels, for one paint or one gesture.
    PlotFrame Frame() const { return PlotFrame(m_data, m_range, Area()); }

    // The data changed: a new file, another choice of recordings or unit. The
    // cursors go, and everything is shown.
    void SetData(PlotData data);
    // Readings were appended: a plot that shows everything keeps doing so, one
    // that shows the newest reading moves along with it.
    void DataGrew(PlotData data);
    // The same time span in another unit.
    void ChangeUnit(PlotData data);
    // move moves the readings on the timeline and returns the data then: a date
    // given may bridge the hour the clock skipped in spring, or undo a bridge.
    // The view shows the same readings after as before, the cursors stay on theirs.
    void MoveTimeline(const std::function<PlotData()>& move);
    void ResetZoom();
    void ClearCursors();
    // A temperature axis from low to high in the unit shown, whatever is in view;
    // nothing to follow the data again. A change of unit lets it follow again.
    void SetFixedTemperature(std::optional<std::pair<double, double>> lowHigh);
    void SetRange(const PlotRange& range);
    // Shows the moment in the middle, at the span shown or at most ten minutes.
    void CenterOn(double second);

    // Wheel notches (up is positive, in), around the pointer's column.
    void Wheel(double notches, double aroundX);
    // The view as it was when a drag began, moved with the pointer by dx, dy.
    void Drag(const PlotRange& from, int dx, int dy);
    // A rectangle drawn from one corner to the other (both inside it): the view
    // zooms into what of it lies on the plot, unless that is a mere click;
    // whether it did.
    bool ZoomInto(int x0, int y0, int x1, int y1);
    // Places the next cursor on the reading nearest to the column, if one is
    // near; whether there was one.
    bool PlaceCursor(double x);

    const PlotData& Data() const { return m_data; }
    const PlotRange& Range() const { return m_range; }
    const std::array<std::optional<ReadingPlace>, 2>& Cursors() const { return m_cursors; }
    static const char* CursorName(std::size_t cursor);
    // The cursors' readings and the differences between them, a line each.
    std::string CursorsText() const;
    // Minimum, maximum, mean and standard deviation of the temperatures in view.
    const std::string& Statistics() const { return m_statistics; }
    // The readings of each chosen recording that lie in view.
    std::vector<ReadingRun> VisibleRuns() const;
    // The time under the pointer's column and the reading nearest to it in time.
    std::string ReadoutAt(double x) const;
    // What an exported picture says above the plot: the file, the time range and
    // the figures of the view.
    std::vector<std::string> ExportCaption(const std::string& fileName) const;

    // Where the cursors' text, as large as given, is shown in its box; the user
    // drags the box to a corner of their choice inside the bounds.
    PixelRect CursorBox(int textWidth, int textHeight) const;
    void MoveCursorBox(const PixelRect& box, int left, int top);
    // The cross-hair's box for a text, beside the pointer and inside the plot.
    PixelRect ReadoutBox(int x, int y, int textWidth, int textHeight) const;
    // The row above the plot where the statistics are written, centred.
    PixelRect StatisticsBox() const;

private:
    void ApplyRange(PlotRange range);
    // The time span kept to the data and a margin around it.
    PlotRange Limited(PlotRange range) const;
    // After every change: the fixed axis kept, the statistics anew.
    void Settle();
    std::string VisibleStatistics() const;
    std::string ValuesText(std::size_t reading) const;

    PixelRect m_bounds;
    PlotData m_data;
    PlotRange m_range;
    // Whether the plot shows all the chosen recordings, as after a reset.
    bool m_showsAll = true;
    // Whether the value axes follow what the time span shows; a rectangle sets them.
    bool m_fitsValues = true;
    // The time of the newest reading shown, to tell whether the plot follows it.
    double m_newestSecond = 0;
    std::array<std::optional<ReadingPlace>, 2> m_cursors;
    std::size_t m_nextCursor = 0;
    std::string m_statistics;
    std::optional<std::pair<double, double>> m_fixedTemperature;
    // The cursors' box's top left corner from the plot area's.
    int m_cursorBoxX = 30;
    int m_cursorBoxY = 8;
};

#pragma once

#include "recording/csv_export.h"
#include "viewer/plot_renderer.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

// A reading of a recording: indices into the file's recordings and readings.
struct ReadingPlace {
    std::size_t recording = 0;
    std::size_t reading = 0;
    bool operator==(const ReadingPlace&) const = default;
};

// The plot on screen: the wheel zooms the time around the pointer, a rectangle
// drawn with the left button zooms into it, the right or middle button drags the
// plot along, a double click shows everything again; zoom and drag keep to the
// data and a margin around it. A cross-hair follows the pointer with the time and
// the reading nearest to it. Shift+click places two cursors in turn, with what
// lies between them; Escape removes them.
class PlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotWidget(QWidget* parent = nullptr);

    // The data changed: a new file, another choice of recordings or unit.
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
    const std::array<std::optional<ReadingPlace>, 2>& Cursors() const { return m_cursors; }
    QString CursorsText() const;
    QString Statistics() const { return m_statistics; }
    // The cursors and the box of their figures, as the plot shows them on a
    // painter of the plot's size.
    void PaintCursors(QPainter& painter) const;
    // Where the box of the cursors' figures is; empty without cursors. A drag
    // with the left button moves it off the curves it covers.
    QRect CursorBox() const;
    // The readings of each chosen recording that lie in view.
    std::vector<ReadingRun> VisibleRuns() const;
    // Shows the moment in the middle, at the span shown or at most ten minutes.
    void CenterOn(double second);

    const PlotData& Data() const { return m_data; }
    const PlotRange& Range() const { return m_range; }
    void SetRange(const PlotRange& range);

signals:
    // The cross-hair's text, empty when the pointer left the plot.
    void readout(const QString& text);
    // Minimum, maximum, mean and standard deviation of the temperatures in view.
    void statisticsChanged(const QString& text);
    // The cursors' readings and the differences between them.
    void cursorsChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect Area() const { return PlotRenderer::PlotArea(rect()); }
    double SecondAt(double x) const;
    QString ReadoutAt(const QPoint& position) const;
    std::optional<ReadingPlace> NearestReading(double second) const;
    double XOf(const ReadingPlace& place) const;
    const Reading& CursorReading(std::size_t cursor) const;
    QString VisibleStatistics() const;
    void ZoomTime(double factor, double aroundX);
    void ApplyRange(PlotRange range);
    // Redraws, and tells the reading under the pointer anew.
    void Changed();
    // The time span kept to the data and a margin around it.
    PlotRange Limited(PlotRange range) const;

    PlotData m_data;
    PlotRange m_range;
    // Whether the plot shows all the chosen recordings, as after a reset.
    bool m_showsAll = true;
    // Whether the value axes follow what the time span shows; a rectangle sets them.
    bool m_fitsValues = true;
    // The time of the newest reading shown, to tell whether the plot follows it.
    double m_newestSecond = 0;
    std::optional<QPoint> m_pointer;
    std::array<std::optional<ReadingPlace>, 2> m_cursors;
    std::size_t m_nextCursor = 0;
    QString m_statistics;
    std::optional<std::pair<double, double>> m_fixedTemperature;
    std::optional<QPoint> m_rectangleStart;
    // The cursors' box's top left corner from the plot area's, and while it is
    // dragged, where the pointer took it from that corner.
    QPoint m_cursorBoxAt{30, 8};
    std::optional<QPoint> m_cursorBoxGrip;
    std::optional<QPoint> m_dragStart;
    PlotRange m_dragStartRange;
};

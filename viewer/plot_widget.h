#pragma once

#include "recording/csv_export.h"
#include "viewer/plot_renderer.h"
#include "viewer/plot_view.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

// The plot on screen, over its view (see PlotView): the wheel zooms the time
// around the pointer, a rectangle drawn with the left button zooms into it, the
// right or middle button drags the plot along, a double click shows everything
// again. A cross-hair follows the pointer with the time and the reading nearest
// to it. Shift+click places two cursors in turn, with what lies between them;
// Escape removes them.
class PlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotWidget(QWidget* parent = nullptr);

    void SetData(PlotData data);
    void DataGrew(PlotData data);
    void ChangeUnit(PlotData data);
    void MoveTimeline(const std::function<PlotData()>& move);
    void ResetZoom();
    void ClearCursors();
    void SetFixedTemperature(std::optional<std::pair<double, double>> lowHigh);
    const std::array<std::optional<ReadingPlace>, 2>& Cursors() const { return m_view.Cursors(); }
    QString CursorsText() const { return QString::fromStdString(m_view.CursorsText()); }
    QString Statistics() const { return QString::fromStdString(m_view.Statistics()); }
    // The cursors and the box of their figures, as the plot shows them on a
    // painter of the plot's size.
    void PaintCursors(QPainter& painter) const;
    // Where the box of the cursors' figures is; empty without cursors. A drag
    // with the left button moves it off the curves it covers.
    QRect CursorBox() const;
    std::vector<ReadingRun> VisibleRuns() const { return m_view.VisibleRuns(); }
    void CenterOn(double second);
    // What an exported picture says above the plot.
    QStringList ExportCaption(const QString& fileName) const;

    const PlotData& Data() const { return m_view.Data(); }
    const PlotRange& Range() const { return m_view.Range(); }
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
    // The view with the widget's bounds as they are now: a widget not yet shown
    // is resized without an event.
    PlotView& View();
    const PlotView& View() const;
    QRect Area() const { return PlotRenderer::PlotArea(rect()); }
    QString ReadoutAt(const QPoint& position) const;
    // Redraws, and tells the reading under the pointer anew.
    void Changed();

    mutable PlotView m_view;
    std::optional<QPoint> m_pointer;
    std::optional<QPoint> m_rectangleStart;
    // While the cursors' box is dragged, where the pointer took it from its corner.
    std::optional<QPoint> m_cursorBoxGrip;
    std::optional<QPoint> m_dragStart;
    PlotRange m_dragStartRange;
};

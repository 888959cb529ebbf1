/*
 * Passes Qt's mouse, wheel and key events to a PlotView and paints its state, with cursors,
 * statistics and cross-hair over the curves. View() gives the model the widget's current size at
 * each access, so pixels are converted as they appear on screen. Once the view has changed,
 * Changed() sends out the texts and asks for a repaint. A press records the gesture in
 * m_cursorBoxGrip, m_rectangleStart or m_dragStart, and the move and release handlers act on
 * whichever is set.
 */
#include "viewer/plot_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Qt gives wheel angles in eighths of a degree, and a usual notch is 15 degrees. Finer wheels send
// parts of it: 30 is a quarter notch.
constexpr double kWheelNotch = 120;
// The last number is the opacity out of 255, so the curves stay visible through the rectangle.
const QColor kRectangleColor{36, 113, 163, 40};
const QColor kBoxColor{255, 255, 255, 235};
const QColor kReadoutBoxColor{255, 255, 255, 230};

} // namespace

PlotWidget::PlotWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held, and the cross-hair would not
    // follow a free pointer.
    setMouseTracking(true);
    setMinimumSize(400, 250);
    // Key presses, and so Escape, arrive only with the keyboard focus, which this lets a click or
    // Tab give.
    setFocusPolicy(Qt::StrongFocus);
}

// Setting the bounds here makes a resize handler unnecessary. m_view should be reached through
// this, or it may work with an old size.
PlotView& PlotWidget::View() {
    m_view.SetBounds(Pixels(rect()));
    return m_view;
}

const PlotView& PlotWidget::View() const {
    m_view.SetBounds(Pixels(rect()));
    return m_view;
}

// Like the forwarders below, changes the view first and calls Changed() after it, since that reads
// the texts from the new state.
void PlotWidget::SetData(PlotData data) {
    View().SetData(std::move(data));
    Changed();
}

void PlotWidget::DataGrew(PlotData data) {
    View().DataGrew(std::move(data));
    Changed();
}

void PlotWidget::ChangeUnit(PlotData data) {
    View().ChangeUnit(std::move(data));
    Changed();
}

void PlotWidget::MoveTimeline(const std::function<PlotData()>& move) {
    View().MoveTimeline(move);
    Changed();
}

void PlotWidget::ResetZoom() {
    View().ResetZoom();
    Changed();
}

void PlotWidget::ClearCursors() {
    View().ClearCursors();
    Changed();
}

void PlotWidget::SetFixedTemperature(std::optional<std::pair<double, double>> lowHigh) {
    View().SetFixedTemperature(lowHigh);
    Changed();
}

void PlotWidget::SetRange(const PlotRange& range) {
    View().SetRange(range);
    Changed();
}

void PlotWidget::CenterOn(double second) {
    View().CenterOn(second);
    Changed();
}

QStringList PlotWidget::ExportCaption(const QString& fileName) const {
    QStringList caption;
    for (const std::string& line : View().ExportCaption(fileName.toStdString())) {
        caption << QString::fromStdString(line);
    }
    return caption;
}

// Escape ends here; other keys go to the base class, which lets them pass on to the parent.
void PlotWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ClearCursors();
        return;
    }
    QWidget::keyPressEvent(event);
}

// update() only schedules a paint, so several changes in a row can share one.
void PlotWidget::Changed() {
    emit statisticsChanged(Statistics());
    emit cursorsChanged(CursorsText());
    update();
    // The readout follows the view even while the pointer rests.
    if (m_pointer && Area().contains(*m_pointer)) {
        emit readout(ReadoutAt(*m_pointer));
    }
}

QString PlotWidget::ReadoutAt(const QPoint& position) const {
    return QString::fromStdString(View().ReadoutAt(position.x()));
}

// Without cursors the rectangle is empty and contains no point, so a press cannot grab it. The
// text is measured in the widget's font, which PaintCursors must also draw with for the box to
// fit.
QRect PlotWidget::CursorBox() const {
    const QString cursors = CursorsText();
    if (cursors.isEmpty()) {
        return {};
    }
    const QRect area = Area();
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, area.width(), area.height()),
                                                  Qt::AlignLeft, cursors);
    return QtRect(View().CursorBox(text.width(), text.height()));
}

// Later drawing covers earlier, so the curves come first and the readout last. While a rectangle
// is being drawn it takes the place of the cross-hair.
void PlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PlotView& view = View();
    PlotRenderer::Paint(painter, rect(), view.Data(), view.Range());
    PaintCursors(painter);
    const QRect area = Area();
    if (!view.Statistics().empty()) {
        painter.setPen(QtColor(PlotColors::kCrossHair));
        // Above the plot, between the titles of its two axes.
        painter.drawText(QtRect(view.StatisticsBox()), Qt::AlignCenter, Statistics());
    }
    if (m_rectangleStart && m_pointer) {
        painter.setPen(QPen(PlotRenderer::kOhmsColor, 1, Qt::DashLine));
        painter.setBrush(kRectangleColor);
        // Drawn upwards or to the left, the rectangle has a negative size, which normalized()
        // turns round.
        painter.drawRect(QRect(*m_rectangleStart, *m_pointer).normalized());
    } else if (m_pointer && area.contains(*m_pointer)) {
        painter.setPen(QPen(QtColor(PlotColors::kCrossHair), 1, Qt::DashLine));
        painter.drawLine(m_pointer->x(), area.top(), m_pointer->x(), area.bottom());
        painter.drawLine(area.left(), m_pointer->y(), area.right(), m_pointer->y());
        const QString text = ReadoutAt(*m_pointer);
        const QFontMetrics metrics = painter.fontMetrics();
        const QRect box = QtRect(view.ReadoutBox(
            m_pointer->x(), m_pointer->y(), metrics.horizontalAdvance(text), metrics.height()));
        painter.setPen(QtColor(PlotColors::kCrossHair));
        painter.setBrush(kReadoutBoxColor);
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

void PlotWidget::PaintCursors(QPainter& painter) const {
    const PlotView& view = View();
    const QRect area = Area();
    // Saved and restored so that the pens and brush set here do not carry over into the rest of
    // paintEvent.
    painter.save();
    if (view.Data().file != nullptr) {
        const PlotFrame frame = view.Frame();
        for (std::size_t i = 0; i < view.Cursors().size(); ++i) {
            // A cursor out of view is not drawn over the axes.
            const std::optional<ReadingPlace>& cursor = view.Cursors()[i];
            // A cursor not placed gets -1, which lies left of the area and fails the test below.
            const double x = cursor ? frame.X(*cursor) : -1;
            if (x >= area.left() && x <= area.right()) {
                painter.setPen(QPen(QtColor(PlotColors::kCursor), 1.5));
                painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
                // At the foot of the line, clear of the cursors' box at the top.
                painter.drawText(QPointF(x + 4, area.bottom() - 4), PlotView::CursorName(i));
            }
        }
    }
    const QString cursors = CursorsText();
    if (!cursors.isEmpty()) {
        const QRect box = CursorBox();
        painter.setPen(QtColor(PlotColors::kCursor));
        painter.setBrush(kBoxColor);
        painter.drawRect(box);
        painter.setPen(Qt::black);
        // The insets have to match the margins that PlotView::CursorBox adds around the text, or
        // it would be cut off or sit off centre.
        painter.drawText(box.adjusted(5, 3, -5, -3), Qt::AlignLeft, cursors);
    }
    painter.restore();
}

void PlotWidget::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / kWheelNotch;
    if (notches != 0) {
        View().Wheel(notches, event->position().x());
        Changed();
    }
    // Accepted even without a vertical turn, so that a scrolling parent does not move under the
    // plot.
    event->accept();
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
    // Handled first and left early, so that placing a cursor starts neither a rectangle nor a
    // drag.
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift+click places the cursors, each in turn, on the nearest reading.
        if (View().PlaceCursor(event->position().x())) {
            Changed();
        }
        return;
    }
    const QPoint at = event->position().toPoint();
    // The box lies over the plot, so it is tried before a rectangle is begun. The grip is the
    // pointer's place within the box: pressed at (105, 40) on a box at (85, 30) it is (20, 10),
    // and the box does not jump.
    if (event->button() == Qt::LeftButton && CursorBox().contains(at)) {
        m_cursorBoxGrip = at - CursorBox().topLeft();
    } else if (event->button() == Qt::LeftButton) {
        m_rectangleStart = at;
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_dragStart = at;
        // Drag needs the range from before the first move, as m_range changes with each one.
        m_dragStartRange = Range();
    }
    m_pointer = at;
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) {
    m_pointer = event->position().toPoint();
    // Moving the box changes no range and no text, so a repaint is enough and Changed() is not
    // called.
    if (m_cursorBoxGrip) {
        const QPoint corner = *m_pointer - *m_cursorBoxGrip;
        View().MoveCursorBox(Pixels(CursorBox()), corner.x(), corner.y());
        update();
        return;
    }
    if (m_dragStart) {
        const QPoint moved = *m_pointer - *m_dragStart;
        View().Drag(m_dragStartRange, moved.x(), moved.y());
        Changed();
    }
    // Outside the plot an empty text clears the readout.
    emit readout(Area().contains(*m_pointer) ? ReadoutAt(*m_pointer) : QString());
    update();
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_cursorBoxGrip) {
        m_cursorBoxGrip.reset();
    } else if (event->button() == Qt::LeftButton && m_rectangleStart) {
        const QPoint end = event->position().toPoint();
        const QPoint start = *m_rectangleStart;
        // Cleared before the repaint, or the rectangle would stay on screen.
        m_rectangleStart.reset();
        if (View().ZoomInto(start.x(), start.y(), end.x(), end.y())) {
            Changed();
        }
        // Needed even when ZoomInto refuses, to wipe off the small rectangle.
        update();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_dragStart.reset();
    }
}

// Qt sends this in place of the second press. The base class would pass it on to mousePressEvent,
// so leaving that out keeps a new rectangle from starting.
void PlotWidget::mouseDoubleClickEvent(QMouseEvent*) {
    ResetZoom();
}

void PlotWidget::leaveEvent(QEvent*) {
    // With no pointer, paintEvent leaves out the cross-hair and Changed() sends no readout.
    m_pointer.reset();
    emit readout(QString());
    update();
}

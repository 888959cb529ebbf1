/*
 * Shows one table row per recording and turns the selected rows back into indices. Row number and
 * index into the file's recordings are the same number, so the rows must stay in the file's order.
 * The table keeps no file: callers pass it in, and only the unit and the first date are remembered
 * between calls. Filling anew, a change of unit and a new date all go through Update, which writes
 * the rows from a given index on.
 */
#include "viewer/recording_list.h"

#include "instrument/fahrenheit.h"
#include "recording/recording_summary.h"
#include "recording/value_text.h"
#include "viewer/time_axis.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// The number of titles sets the column count, and their order must match the columns FillRow
// writes to.
QStringList Titles(bool fahrenheit) {
    const QString unit = fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
    return {"#",           "Start",       "Duration",     "Readings",
            "Min " + unit, "Max " + unit, "Mean " + unit, "Ended"};
}

// Thousandths of a degree Celsius in the unit shown.
std::int64_t InUnit(std::int32_t milliCelsius, bool fahrenheit) {
    return fahrenheit ? MilliCelsiusToMilliFahrenheit(milliCelsius) : milliCelsius;
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // Without the editable flag the cells can be selected but not typed into.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// With the day, so that recordings that start at the same time of day on
// different days are told apart: "day 3 13:00:00.000" or the date.
QString StartText(std::int64_t milliseconds, std::optional<std::int64_t> firstDate) {
    return Text(MomentText(milliseconds, firstDate));
}

} // namespace

RecordingList::RecordingList(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(static_cast<int>(Titles(false).size()));
    setHorizontalHeaderLabels(Titles(false));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setAlternatingRowColors(true);
}

void RecordingList::Show(const RecordingFile& file) {
    {
        // Keeps listeners from hearing of the emptied and refilled table; the scope ends before a
        // row is selected, so that choice is announced.
        const QSignalBlocker blocker(this);
        clearContents();
        setRowCount(0);
        Update(file, 0);
    }
    clearSelection();
    if (rowCount() > 0) {
        selectRow(rowCount() - 1);
        // The newest recording is the one plotted, so it is the row in sight.
        scrollToBottom();
    } else {
        // No row gets selected here, so the empty choice is announced by hand.
        emit itemSelectionChanged();
    }
}

void RecordingList::Update(const RecordingFile& file, std::size_t firstChanged) {
    const QSignalBlocker blocker(selectionModel());
    // Rows are added or dropped at the end only, so the rows that remain keep their place.
    setRowCount(static_cast<int>(file.recordings.size()));
    for (std::size_t i = firstChanged; i < file.recordings.size(); ++i) {
        FillRow(file, i);
    }
}

void RecordingList::FillRow(const RecordingFile& file, std::size_t index) {
    const RecordingSummary summary = Summarise(file, file.recordings[index]);
    const int row = static_cast<int>(index);
    // Without readings the start, duration and temperatures show a dash, while the count shows 0.
    const bool any = summary.readings > 0;
    const QString none = QStringLiteral("–");
    setItem(row, 0, Cell(QString::number(index + 1)));
    setItem(row, 1, Cell(any ? StartText(summary.startMilliseconds, m_firstDate) : none));
    setItem(row, 2, Cell(any ? Text(DurationText(summary.durationMilliseconds)) : none));
    setItem(row, 3, Cell(QString::number(summary.readings)));
    // The mean is in degrees, not thousandths, so it is converted and rounded apart from the
    // extremes: 25 °C gives 77.000.
    const double mean =
        m_fahrenheit ? CelsiusToFahrenheit(summary.meanCelsius) : summary.meanCelsius;
    setItem(row, 4,
            Cell(any ? Text(MilliText(InUnit(summary.minMilliCelsius, m_fahrenheit))) : none));
    setItem(row, 5,
            Cell(any ? Text(MilliText(InUnit(summary.maxMilliCelsius, m_fahrenheit))) : none));
    setItem(row, 6, Cell(any ? QString::number(mean, 'f', 3) : none));
    setItem(row, 7, Cell(summary.ended ? tr("yes") : tr("no"), Qt::AlignLeft));
}

void RecordingList::SetFahrenheit(const RecordingFile& file, bool fahrenheit) {
    m_fahrenheit = fahrenheit;
    setHorizontalHeaderLabels(Titles(fahrenheit));
    Update(file, 0);
}

void RecordingList::SetFirstDate(const RecordingFile& file, std::optional<std::int64_t> firstDate) {
    m_firstDate = firstDate;
    Update(file, 0);
}

std::vector<std::size_t> RecordingList::Chosen() const {
    std::vector<std::size_t> chosen;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        chosen.push_back(static_cast<std::size_t>(index.row()));
    }
    // Selected rows can come in the order they were picked: choosing row 5 and then row 2 still
    // gives 2, 5.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

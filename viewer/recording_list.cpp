/*
 * Shows the recordings as a table in which the row number is the recording's index in the file.
 * Show builds the rows anew and moves the selection to the last one, while Update rewrites rows
 * from a given index on and keeps selection signals quiet. The unit and the first date are
 * remembered here, but the file is not, so changing either needs the file passed in to write all
 * rows again.
 */
#include "viewer/recording_list.h"

#include "viewer/recording_texts.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>

namespace {

QStringList Titles(bool fahrenheit) {
    QStringList titles;
    for (const std::string& title : RecordingColumnTitles(fahrenheit)) {
        titles << QString::fromStdString(title);
    }
    return titles;
}

QTableWidgetItem* Cell(const std::string& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // Leaving out Qt::ItemIsEditable makes the cells read-only.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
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
        // Held only while the table is emptied and refilled, so listeners do not hear of a
        // half-built table; the selection below is announced normally.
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
        // With no row to select, the selection may not change at all, so the signal is sent by
        // hand to let listeners drop the earlier choice.
        emit itemSelectionChanged();
    }
}

void RecordingList::Update(const RecordingFile& file, std::size_t firstChanged) {
    // Adding or removing rows can touch the selection; blocking its model keeps that from being
    // announced as a new choice.
    const QSignalBlocker blocker(selectionModel());
    setRowCount(static_cast<int>(file.recordings.size()));
    for (std::size_t i = firstChanged; i < file.recordings.size(); ++i) {
        FillRow(file, i);
    }
}

void RecordingList::FillRow(const RecordingFile& file, std::size_t index) {
    const RecordingRow texts = RecordingRowTexts(file, index, m_fahrenheit, m_firstDate);
    for (std::size_t column = 0; column < texts.size(); ++column) {
        setItem(
            static_cast<int>(index), static_cast<int>(column),
            Cell(texts[column], RecordingColumnIsFigure(column) ? Qt::AlignRight : Qt::AlignLeft));
    }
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
    // Selected rows come in no promised order; sorting puts the recordings in the order of the
    // file.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

#pragma once

#include "recording/recording_file.h"

#include <QTableWidget>
#include <cstdint>
#include <optional>
#include <vector>

// The recordings of the file, one row each: start, duration, readings, minimum,
// maximum and mean in °C or °F, whether it ended. Several can be chosen at once.
class RecordingList : public QTableWidget {
    Q_OBJECT

public:
    explicit RecordingList(QWidget* parent = nullptr);

    // Fills the rows anew and chooses the last recording.
    void Show(const RecordingFile& file);
    // Rows from firstChanged on are brought up to date; the choice stays.
    void Update(const RecordingFile& file, std::size_t firstChanged);

    // The temperatures in °F, or in °C again.
    void SetFahrenheit(const RecordingFile& file, bool fahrenheit);
    // With the date of the file's first day (days since 1970-01-01) each start
    // shows its date.
    void SetFirstDate(const RecordingFile& file, std::optional<std::int64_t> firstDate);

    std::vector<std::size_t> Chosen() const;

private:
    void FillRow(const RecordingFile& file, std::size_t index);

    bool m_fahrenheit = false;
    std::optional<std::int64_t> m_firstDate;
};

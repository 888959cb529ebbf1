/*
 * Stores parsed readings, or folds them into totals, and joins what parsers of neighbouring pieces
 * kept. Readings go to the shared room while one is set and otherwise to the file's own vector; a
 * null room pointer marks the second state, and there is no way back from it except a new WriteTo.
 * Pieces are appended in order, and KeepIn then turns the buffer into the file's readings.
 */
#include "recording/kept_readings.h"

#include <algorithm>
#include <iterator>

void KeptReadings::KeepIn(RecordingFile& file, Readings&& buffer) {
    if (m_room.data() == nullptr || m_room.data() != buffer.data()) {
        return;
    }
    // Cuts off the unwritten end first, so that the vector's size is the number of readings once
    // the room is gone.
    buffer.resize(m_used);
    file.readings = std::move(buffer);
    m_room = {};
}

void KeptReadings::LeaveRoom(RecordingFile& file) {
    // Each reading keeps its index, so positions already noted in clockShifts stay right.
    file.readings.assign(m_room.begin(), m_room.begin() + static_cast<std::ptrdiff_t>(m_used));
    m_room = {};
}

void KeptReadings::Put(RecordingFile& file, std::int64_t second, const ReadingLine& line,
                       std::int32_t) {
    const Reading reading(second * 1000, line.milliCelsius, line.milliOhms);
    if (m_room.data() != nullptr) {
        if (m_used < m_room.size()) {
            m_room[m_used++] = reading;
            return;
        }
        LeaveRoom(file);
    }
    file.readings.push_back(reading);
}

KeptReadings::Run KeptReadings::StartRun(RecordingFile& file, std::size_t bytes) {
    if (m_room.data() != nullptr) {
        return Run(m_room.subspan(m_used), m_used);
    }
    Readings& readings = file.readings;
    const std::size_t size = readings.size();
    // One place more than the bytes can fill, so that a run over them does not become full.
    readings.resize(size + bytes / kShortestReadingLine + 1);
    return Run(std::span(readings).subspan(size), size);
}

std::size_t KeptReadings::EndRun(RecordingFile& file, const Run& run) {
    const std::size_t written = run.Written();
    if (m_room.data() != nullptr) {
        m_used += written;
    } else {
        // Drops the places the run left unwritten, which hold no values.
        file.readings.resize(run.m_first + written);
    }
    return written;
}

void KeptReadings::Append(RecordingFile& file, KeptReadings& next, RecordingFile& nextFile,
                          std::int64_t shiftMilliseconds, std::int32_t) {
    const std::span<const Reading> more = next.Kept(nextFile);
    const auto shifted = [&](const Reading& reading) {
        return Reading{reading.Milliseconds() + shiftMilliseconds, reading.milliCelsius,
                       reading.milliOhms};
    };
    // False when next has left its room, as its pointer is then null.
    const bool follows =
        m_room.data() != nullptr && next.m_room.data() == m_room.data() + m_room.size();
    if (follows || (m_room.data() != nullptr && more.size() <= m_room.size() - m_used)) {
        // Moved in order, each to a place at or before its own.
        std::transform(more.begin(), more.end(),
                       m_room.begin() + static_cast<std::ptrdiff_t>(m_used), shifted);
        if (follows) {
            // With rooms of 100 and 50 holding 80 and 40, the 40 land at 80 to 119, and the room
            // becomes 150 with 120 used.
            m_room = std::span(m_room.data(), m_room.size() + next.m_room.size());
        }
        m_used += more.size();
        return;
    }
    if (m_room.data() != nullptr) {
        LeaveRoom(file);
    }
    file.readings.reserve(file.readings.size() + more.size());
    std::transform(more.begin(), more.end(), std::back_inserter(file.readings), shifted);
}

void KeptTotals::Append(RecordingFile& file, KeptTotals&, RecordingFile& nextFile,
                        std::int64_t shiftMilliseconds, std::int32_t clockShift) {
    for (RecordingTotals& totals : nextFile.totals) {
        totals.firstMilliseconds += shiftMilliseconds;
        totals.lastMilliseconds += shiftMilliseconds;
        totals.firstClockShift += clockShift;
    }
    const RecordingTotals& more = nextFile.totals.front();
    RecordingTotals& totals = file.totals.back();
    // Both counts must still be each side's own here; a side without readings has no totals worth
    // merging.
    if (nextFile.recordings.front().readingCount > 0) {
        if (file.recordings.back().readingCount == 0) {
            // Taken whole, so that the first time and clock shift come from next too.
            totals = more;
        } else {
            totals.lastMilliseconds = more.lastMilliseconds;
            totals.minMilliCelsius = std::min(totals.minMilliCelsius, more.minMilliCelsius);
            totals.maxMilliCelsius = std::max(totals.maxMilliCelsius, more.maxMilliCelsius);
            totals.sumMilliCelsius += more.sumMilliCelsius;
        }
    }
    // The first was merged above; the rest are recordings of their own.
    file.totals.insert(file.totals.end(), nextFile.totals.begin() + 1, nextFile.totals.end());
}

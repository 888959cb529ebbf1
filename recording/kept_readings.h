#pragma once

#include "recording/line_format.h"
#include "recording/recording_file.h"

#include <cstddef>
#include <cstdint>
#include <span>

// What a parser keeps of the readings it places, chosen when it is made: the
// readings themselves (KeptReadings) or only each recording's totals
// (KeptTotals). Both take the parser's file, and in a Run a stretch of
// readings placed in a loop of their own, the common case of reading a file.

// The readings, in the file's readings or, for reading a file in pieces side by
// side without copying a year of readings, first in a room: a part of a buffer
// that the parsers of all pieces share, the pieces' parts in their order.
class KeptReadings {
public:
    // The readings of a run, written where there is room for them.
    class Run {
    public:
        bool Full() const { return m_out == m_end; }
        void Put(std::int64_t second, const ReadingLine& line, std::int32_t) {
            *m_out++ = {second * 1000, line.milliCelsius, line.milliOhms};
        }
        void ClockShifted(RecordingFile& file, std::int32_t shift) const {
            file.clockShifts.push_back({m_first + Written(), shift});
        }
        std::size_t Written() const { return static_cast<std::size_t>(m_out - m_room.data()); }

    private:
        friend class KeptReadings;
        Run(std::span<Reading> room, std::size_t first)
            : m_room(room), m_out(room.data()), m_end(room.data() + room.size()), m_first(first) {}

        std::span<Reading> m_room;
        Reading* m_out;
        Reading* m_end;
        // The index of the run's first reading among those kept.
        std::size_t m_first;
    };

    // Should the readings not fit in the room, they move to the file's
    // readings and go on there.
    void WriteTo(std::span<Reading> room) {
        m_room = room;
        m_used = 0;
    }
    // Of the parser of the first piece, once the others are joined: buffer,
    // whose start was its room, becomes the file's readings (unless they had
    // to move there already).
    void KeepIn(RecordingFile& file, Readings&& buffer);

    std::size_t Count(const RecordingFile& file) const {
        return m_room.data() != nullptr ? m_used : file.readings.size();
    }
    std::span<Reading> Kept(RecordingFile& file) {
        return m_room.data() != nullptr ? m_room.first(m_used) : std::span<Reading>(file.readings);
    }

    void BeginRecording(RecordingFile&) {}
    void Put(RecordingFile& file, std::int64_t second, const ReadingLine& line, std::int32_t);
    void ClockShifted(RecordingFile& file, std::int32_t shift) const {
        file.clockShifts.push_back({Count(file), shift});
    }

    // Room for the readings of as many bytes as follow: what is left of the
    // room, or the file's readings made longer (uninitialised) by as many as
    // the bytes can hold.
    Run StartRun(RecordingFile& file, std::size_t bytes);
    // How many readings the run placed.
    std::size_t EndRun(RecordingFile& file, const Run& run);

    // Takes on next's readings, shifted, to follow these. Next's room may follow
    // this one in the same buffer: its readings then move down, and its room
    // becomes part of this one.
    void Append(RecordingFile& file, KeptReadings& next, RecordingFile& nextFile,
                std::int64_t shiftMilliseconds, std::int32_t);

private:
    // The readings written to the room move to the file, and go on there.
    void LeaveRoom(RecordingFile& file);

    std::span<Reading> m_room;
    std::size_t m_used = 0;
};

// Each recording's totals instead of its readings, so that a summary of a
// stream of any length holds no more than a few recordings at a time.
class KeptTotals {
public:
    class Run {
    public:
        bool Full() const { return false; }
        void Put(std::int64_t second, const ReadingLine& line, std::int32_t clockShift) {
            Add(m_totals, m_countBefore++, second, line, clockShift);
        }
        void ClockShifted(RecordingFile&, std::int32_t) const {}

    private:
        friend class KeptTotals;
        Run(const RecordingTotals& totals, std::size_t countBefore)
            : m_totals(totals), m_countBefore(countBefore), m_first(countBefore) {}

        // Copies, so that they stay in registers.
        RecordingTotals m_totals;
        std::size_t m_countBefore;
        std::size_t m_first;
    };

    // None are.
    std::size_t Count(const RecordingFile&) const { return 0; }
    void BeginRecording(RecordingFile& file) { file.totals.emplace_back(); }
    void Put(RecordingFile& file, std::int64_t second, const ReadingLine& line,
             std::int32_t clockShift) {
        Add(file.totals.back(), file.recordings.back().readingCount, second, line, clockShift);
    }
    void ClockShifted(RecordingFile&, std::int32_t) const {}

    Run StartRun(RecordingFile& file, std::size_t) {
        return Run(file.totals.back(), file.recordings.back().readingCount);
    }
    std::size_t EndRun(RecordingFile& file, const Run& run) {
        file.totals.back() = run.m_totals;
        return run.m_countBefore - run.m_first;
    }

    // Takes on the totals of next's recordings, shifted, to follow these: the
    // first of them continues the last of these. Before the recordings are.
    void Append(RecordingFile& file, KeptTotals& next, RecordingFile& nextFile,
                std::int64_t shiftMilliseconds, std::int32_t clockShift);

    // Hands the first count recordings to done, in order, and forgets them.
    template <class Done> void Drop(RecordingFile& file, std::size_t count, const Done& done) {
        for (std::size_t i = 0; i < count; ++i) {
            done(++m_dropped, file.recordings[i], file.totals[i]);
        }
        const auto dropped = static_cast<std::ptrdiff_t>(count);
        file.recordings.erase(file.recordings.begin(), file.recordings.begin() + dropped);
        file.totals.erase(file.totals.begin(), file.totals.begin() + dropped);
    }

private:
    static void Add(RecordingTotals& totals, std::size_t countBefore, std::int64_t second,
                    const ReadingLine& line, std::int32_t clockShift) {
        if (countBefore == 0) {
            totals.firstClockShift = clockShift;
        }
        totals.Add(countBefore, second * 1000, line.milliCelsius);
    }

    std::size_t m_dropped = 0;
};

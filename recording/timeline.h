#pragma once

#include "recording/local_timestamp.h"
#include "recording/reading.h"

#include <cstdint>
#include <optional>

// Where the readings of U_data.txt lie in real time, told from their times of
// day alone: each reading is placed after the one placed before it, by the
// rules of the reader's clock. A small value, so that a loop over many readings
// keeps its copy in registers and a join tries a placement on a copy.
class Timeline {
public:
    static constexpr std::int64_t kLastSecond = Reading::kLastMillisecond / 1000;

    struct Place {
        // On the timeline, from the midnight before the first reading.
        std::int64_t second;
        // The clock's shift (ClockShift) changed with this reading.
        bool clockShifted;
    };

    // Places a reading read at secondOfDay, the first of its recording when it
    // follows a header. With the zone of the first day, an hour the clock
    // skipped in spring takes no time. Nothing, and the timeline as it was,
    // when the reading lies beyond what a reading can hold.
    std::optional<Place> Next(std::int32_t secondOfDay, bool firstOfRecording,
                              LocalTimestamp* zone) {
        // The first reading steps forward from before the first midnight: no
        // rule applies to it.
        const std::int32_t step = secondOfDay - m_lastSecondOfDay;
        std::int64_t dayStart = m_dayStart;
        std::int32_t clockShift = m_clockShift;
        if (step < 0) {
            // Between blocks any step back is a later day; inside a block a step
            // back of more than half a day is midnight, and one of about an hour
            // (with up to kLongestSpacingOverClockChange between the readings)
            // the clock set back in autumn while the readings went on. Any other
            // step back stays one.
            if (firstOfRecording || step < -kHalfDay) {
                dayStart += kSecondsPerDay;
            } else if (step >= -kSecondsPerHour &&
                       step <= kLongestSpacingOverClockChange - kSecondsPerHour) {
                dayStart += kSecondsPerHour;
                clockShift -= kSecondsPerHour;
            }
        }
        std::int64_t second = dayStart + secondOfDay;
        if (second > kLastSecond) {
            return std::nullopt;
        }
        // The offset from UTC changes only on a whole hour of the clock.
        if (zone != nullptr && !firstOfRecording &&
            (step < 0 || secondOfDay / kSecondsPerHour != m_lastSecondOfDay / kSecondsPerHour)) {
            const std::int64_t before = LastSecond();
            const std::int32_t skipped =
                SkippedSeconds(*zone, (before + m_clockShift) * 1000, (second + clockShift) * 1000,
                               (second - before) * 1000);
            second -= skipped;
            dayStart -= skipped;
            clockShift += skipped;
        }
        const bool shifted = clockShift != m_clockShift;
        m_dayStart = dayStart;
        m_lastSecondOfDay = secondOfDay;
        m_clockShift = clockShift;
        return Place{second, shifted};
    }

    // Goes on with the readings that rest placed on a timeline of its own, from
    // an empty one, as if placed here shift seconds later: false, and the
    // timeline as it was, when they would lie beyond what a reading can hold.
    bool Continue(const Timeline& rest, std::int64_t shift) {
        if (!rest.Any()) {
            return true;
        }
        if (rest.LastSecond() + shift > kLastSecond) {
            return false;
        }
        m_dayStart = rest.m_dayStart + shift;
        m_lastSecondOfDay = rest.m_lastSecondOfDay;
        m_clockShift += rest.m_clockShift;
        return true;
    }

    bool Any() const { return m_lastSecondOfDay != kNone; }
    // What the clock read less the timeline at the last reading, in seconds:
    // an hour less for each time it was set back, an hour more for each hour
    // skipped.
    std::int32_t ClockShift() const { return m_clockShift; }

private:
    static constexpr std::int32_t kSecondsPerDay = 86400;
    static constexpr std::int32_t kHalfDay = kSecondsPerDay / 2;
    static constexpr std::int32_t kSecondsPerHour = 3600;
    // Readings further apart than this are not taken for a clock set back an hour.
    static constexpr std::int32_t kLongestSpacingOverClockChange = 900;

    // The seconds by which the clock was put forward between two readings of a
    // recording, by their wall clocks and the real time between them, or none:
    // only an offset from UTC raised from one reading to the next, with time
    // enough between them for it, is an hour skipped. Of an hour passed twice in
    // autumn, the first pass is taken: only the clock put forward raises the
    // offset.
    static std::int32_t SkippedSeconds(LocalTimestamp& zone, std::int64_t wallBefore,
                                       std::int64_t wallAfter, std::int64_t elapsedMilliseconds) {
        const std::int32_t step =
            zone.ZoneOffset(wallAfter, false) - zone.ZoneOffset(wallBefore, false);
        return step > 0 && elapsedMilliseconds >= std::int64_t{step} * 1000 ? step : 0;
    }

    std::int64_t LastSecond() const { return m_dayStart + m_lastSecondOfDay; }

    // Of the last reading; kNone before the first.
    static constexpr std::int32_t kNone = -1;
    std::int32_t m_lastSecondOfDay = kNone;
    // Where the last reading's day starts on the timeline: its days, and an
    // hour for each time the clock was set back, less the hours skipped.
    std::int64_t m_dayStart = 0;
    std::int32_t m_clockShift = 0;
};

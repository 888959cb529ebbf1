#pragma once

#include <cstdint>
#include <optional>

// RFC 3339 timestamps of moments on a file's timeline, once the date of its first
// day is known: the times in the file are the local clock's, so each gets the
// offset from UTC that the clock had then ("2026-03-29T03:00:00+02:00"), as the
// rows tell it or else as the local time zone has it.
class LocalTimestamp {
public:
    // firstDate: the file's first day, in days since 1970-01-01.
    explicit LocalTimestamp(std::int64_t firstDate) : m_firstDate(firstDate) {}

    // Writes the 25 characters at p; returns where they end. With utcOffset (seconds
    // east of UTC), the moment had that offset; without, the local time zone's.
    char* Write(char* p, std::int32_t seconds, std::optional<std::int32_t> utcOffset = {});

private:
    // Seconds east of UTC at the local time, looked up once an hour of the timeline.
    std::int64_t OffsetAt(std::int64_t localSeconds);

    std::int64_t m_firstDate;
    std::optional<std::int64_t> m_hour;
    std::int64_t m_offset = 0;
};

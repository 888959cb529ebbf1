#pragma once

#include <cstdint>
#include <optional>
#include <utility>

// Instants of moments on a file's timeline, once the date of its first day is
// known: the times in the file are the local clock's, so each has the offset from
// UTC that the clock had then, as the rows tell it or else as the local time
// zone has it; written as RFC 3339 ("2026-10-25T02:00:00.000+01:00").
class LocalTimestamp {
public:
    // firstDate: the file's first day, in days since 1970-01-01.
    explicit LocalTimestamp(std::int64_t firstDate) : m_firstDate(firstDate) {}

    // Seconds east of UTC by the local time zone at the wall clock's reading,
    // in milliseconds on the timeline. Of an hour the clock passes twice (when
    // it is set back in autumn), the offset of the second pass when secondPass.
    std::int32_t ZoneOffset(std::int64_t wallMilliseconds, bool secondPass);
    // Milliseconds since 1970-01-01 UTC.
    std::int64_t UnixMilliseconds(std::int64_t wallMilliseconds, std::int32_t utcOffset) const;
    // Writes the 29 characters at p; returns where they end.
    char* Write(char* p, std::int64_t wallMilliseconds, std::int32_t utcOffset) const;

private:
    // The seconds since 1970-01-01 UTC at which the clock read local (seconds
    // since 1970-01-01 on the clock), first and last; none where it never did
    // (the hour skipped in spring).
    std::optional<std::pair<std::int64_t, std::int64_t>> InstantsOf(std::int64_t local) const;

    std::int64_t m_firstDate;
    // Summer time starts and ends on the hour: offsets looked up once an hour.
    std::optional<std::int64_t> m_hour;
    bool m_secondPass = false;
    std::int32_t m_offset = 0;
};

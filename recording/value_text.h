#pragma once

#include <cstdint>
#include <string>

// Times are milliseconds on the file's timeline, as its wall clock read them:
// from midnight before its first reading.

// "hh:mm:ss.mmm" of a moment, also before the file's first midnight.
std::string TimeOfDayText(std::int64_t milliseconds);
// "yyyy-mm-dd hh:mm:ss.mmm" of a moment in a file whose first day is firstDate
// (days since 1970-01-01).
std::string DateAndTimeText(std::int64_t firstDate, std::int64_t milliseconds);
// "hh:mm:ss.mmm", or "Nd hh:mm:ss.mmm" from a day on; negative ones with a "-"
// before.
std::string DurationText(std::int64_t milliseconds);
// A value in thousandths with its three decimals, exactly: "-5.100".
std::string MilliText(std::int64_t milli);

// The same texts written at p, for exports of millions of lines; they return
// where the text ends. The time takes 12 characters, a value at most 21.
char* WriteTimeOfDay(char* p, std::int64_t milliseconds);
char* WriteMilli(char* p, std::int64_t milli);

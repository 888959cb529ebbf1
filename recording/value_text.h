#pragma once

#include <cstdint>
#include <string>

// "hh:mm:ss" of a moment on the file's timeline, also before its first midnight.
std::string TimeOfDayText(std::int32_t seconds);
// "yyyy-mm-dd hh:mm:ss" of a moment on the timeline of a file whose first day is
// firstDate (days since 1970-01-01).
std::string DateAndTimeText(std::int64_t firstDate, std::int32_t seconds);
// "hh:mm:ss", or "Nd hh:mm:ss" from a day on; negative ones with a "-" before.
std::string DurationText(std::int64_t seconds);
// A value in thousandths with its three decimals, exactly: "-5.100".
std::string MilliText(std::int64_t milli);

// The same texts written at p, for exports of millions of lines; they return
// where the text ends. The time takes 8 characters, a value at most 21.
char* WriteTimeOfDay(char* p, std::int32_t seconds);
char* WriteMilli(char* p, std::int64_t milli);

#pragma once

// The logger's data files as every program that writes or reads them shares
// them: one CSV file per local day, teskvarnol-YYYY-MM-DD.csv, beginning with
// a header row; rows end in CR LF (RFC 4180).

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kDailyCsvHeader = "time,celsius,ohms";
inline constexpr std::string_view kDailyCsvLineEnd = "\r\n";

inline constexpr std::string_view kDailyFilePrefix = "teskvarnol-";
inline constexpr std::string_view kDailyFileSuffix = ".csv";

// isoDate: 2026-12-16.
inline std::string DailyFileName(std::string_view isoDate) {
    std::string name(kDailyFilePrefix);
    name += isoDate;
    name += kDailyFileSuffix;
    return name;
}

// Whether the name is that of a day's file; their names sort as their days do.
inline bool IsDailyFileName(std::string_view name) {
    constexpr std::string_view kDatePattern = "0000-00-00";
    if (name.size() != kDailyFilePrefix.size() + kDatePattern.size() + kDailyFileSuffix.size() ||
        !name.starts_with(kDailyFilePrefix) || !name.ends_with(kDailyFileSuffix)) {
        return false;
    }
    const std::string_view date = name.substr(kDailyFilePrefix.size(), kDatePattern.size());
    for (std::size_t i = 0; i < date.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (kDatePattern[i] == '0' ? !digit : date[i] != kDatePattern[i]) {
            return false;
        }
    }
    return true;
}

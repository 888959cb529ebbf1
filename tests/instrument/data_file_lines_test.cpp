#include "instrument/data_file_lines.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The bytes every U_data.txt ever written holds, less their line ends.
TEST(DataFileLines, AreTheLinesTheFilesHold) {
    EXPECT_EQ(kHeaderText, "Time       t(C)        R(ohm)");
    EXPECT_EQ(kEndText, "end recording");
    EXPECT_EQ(ReadingLineText("14:03:27 ", 23.456, 1091.347), "14:03:27 +23.456    +1091.347");
    EXPECT_EQ(ReadingLineText("00:00:05 ", -40.0, 842.707), "00:00:05 -40.000    +842.707 ");
    EXPECT_EQ(ReadingLineText("23:59:59 ", 999999999.0, 0.0), "23:59:59 +999999999.000  +0.000   ");
}

// Written as printf's "%+-9.3f" writes it in the "C" locale, this test's locale.
TEST(DataFileLines, ValuesAreWrittenAsPrintfWritesThem) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (const double value : {0.0, -0.0, 0.0005, 0.0015, 2.5e-4, -0.0004, 1.0005, 23.4565, -273.15,
                               1e15, 123456789.0125, kInfinity, -kInfinity}) {
        std::array<char, 512> printed{};
        std::snprintf(printed.data(), printed.size(), "%+-9.3f", value);
        EXPECT_EQ(ReadingValueText(value), printed.data()) << value;
    }
}

} // namespace

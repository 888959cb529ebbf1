/*
 * Checks a shortcut for reading lines laid out like the one before. A ReadingShape takes its
 * layout from a line that the full parse, ScanReadingLine, has read, and Scan then tries the next
 * line against it. Scan returns the position after the line, or null to leave the line to the full
 * parse.
 */
#include "recording/reading_shape.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct ShapeCase {
    const char* name;
    std::string previous;
    std::string next;
    // Whether the shortcut reads next; when it does not, the full parse decides.
    bool shortcut;
};

void PrintTo(const ShapeCase& shape, std::ostream* os) {
    *os << shape.name;
}

class ReadingShapes : public ::testing::TestWithParam<ShapeCase> {};

// The shortcut reads a line exactly as the full parse does, or leaves it.
TEST_P(ReadingShapes, ReadALineAsTheFullParseOrLeaveIt) {
    const std::string& previous = GetParam().previous;
    ReadingLine reading;
    const char* next = ScanReadingLine(previous.data(), previous.data() + previous.size(), reading);
    // Take needs the true end of a line that was read, so the test stops here if the full parse
    // did not get through the whole of it.
    ASSERT_EQ(next, previous.data() + previous.size());
    ReadingShape shape;
    shape.Take(previous.data(), next);

    // What follows the line in a file, so that the shortcut may look ahead.
    const std::string bytes = GetParam().next + std::string(ReadingShape::kReach, 'x');
    const char* const end = bytes.data() + bytes.size();
    // No case here has a value of -1, so a field that Scan forgot to set shows up below.
    ReadingLine shortcut{-1, -1, -1};
    const char* read = shape.Scan(bytes.data(), end, shortcut);
    // Fails in both directions: when the shortcut leaves a line it should read, and when it reads
    // one it should leave.
    ASSERT_EQ(read != nullptr, GetParam().shortcut);
    if (read == nullptr) {
        return;
    }
    ReadingLine full;
    // Both must stop at the same byte, or the reading of the following line would begin in the
    // wrong place.
    EXPECT_EQ(read, ScanReadingLine(bytes.data(), end, full));
    EXPECT_EQ(shortcut.secondOfDay, full.secondOfDay);
    EXPECT_EQ(shortcut.milliCelsius, full.milliCelsius);
    EXPECT_EQ(shortcut.milliOhms, full.milliOhms);
}

const std::string kLine = "13:00:00 +21.014    +1080.902\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadingShapes,
    ::testing::Values(
        ShapeCase{"OtherDigits", kLine, "23:59:59 +99.999    +9999.999\r\n", true},
        ShapeCase{"Zeros", kLine, "00:00:00 +00.000    +0000.000\r\n", true},
        ShapeCase{"NegativeAfterNegative", "13:00:00 -1.500     -2.000   \r\n",
                  "13:00:01 -7.250     -0.125   \r\n", true},
        ShapeCase{"FourIntegerDigits", "13:00:00 +1234.567  +1234.567\n",
                  "13:00:01 +9876.543  +9876.543\n", true},
        ShapeCase{"NegativeAfterPositive", kLine, "13:00:01 -21.014    +1080.902\r\n", false},
        ShapeCase{"HourPastTheDay", kLine, "24:00:00 +21.014    +1080.902\r\n", false},
        ShapeCase{"MinutePastTheHour", kLine, "13:60:00 +21.014    +1080.902\r\n", false},
        ShapeCase{"SecondPastTheMinute", kLine, "13:00:60 +21.014    +1080.902\r\n", false},
        ShapeCase{"LetterForADigit", kLine, "13:00:01 +21.0l4    +1080.902\r\n", false},
        ShapeCase{"AWiderValue", kLine, "13:00:01 +121.014   +1080.902\r\n", false},
        ShapeCase{"ANarrowerValue", kLine, "13:00:01 +1.014     +1080.902\r\n", false},
        ShapeCase{"PaddingMissing", kLine, "13:00:01 +21.014   +1080.902\r\n", false},
        ShapeCase{"OtherLineEnd", kLine, "13:00:01 +21.014    +1080.902\n", false},
        ShapeCase{"LineEndMissing", kLine, "13:00:01 +21.014    +1080.902\r\r", false},
        ShapeCase{"AHeader", kLine, "Time       t(C)        R(ohm)\r\n", false},
        ShapeCase{"AfterALineTooWide", "13:00:00 +12345.678  +1.000   \r\n",
                  "13:00:01 +12345.678  +1.000   \r\n", false},
        ShapeCase{"AfterALineTooLong", "13:00:00 +21.014    +1080.902\r\r\r\r\n",
                  "13:00:01 +21.014    +1080.902\r\r\r\r\n", false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

} // namespace

/*
 * Feeds hand-built 24-byte replies to the parser and compares the meaning, the in-step flag, the
 * status byte and both values with a table. The helpers build a well-formed reply, one with a
 * single marker, or one shifted by a byte, and Bytes turns the text into the fixed-size array the
 * parser takes. Replies with a refused field or marker expect both values to be zero.
 */
#include "instrument/reply.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

// A reply with every marker in place around the two nine-byte value fields.
std::string Reply(std::uint8_t status, std::string ohms, std::string celsius) {
    // resize pads a short field with spaces and cuts a long one, so the markers keep their places:
    // "842.707" gains two spaces, and the whole is 1 + 1 + 9 + 1 + 1 + 9 + 2 = 24 bytes.
    ohms.resize(9, ' ');
    celsius.resize(9, ' ');
    return std::string(1, static_cast<char>(status)) + "R" + ohms + "\rT" + celsius + "\r\n";
}

MeasurementReply Bytes(const std::string& text) {
    MeasurementReply reply{};
    // Text shorter than a reply leaves zero bytes at the end, and longer text is cut, so the copy
    // stays within both.
    std::copy_n(text.begin(), std::min(text.size(), reply.size()), reply.begin());
    return reply;
}

struct ParseCase {
    const char* name;
    std::string reply;
    ReplyMeaning meaning;
    // Separate from the meaning: a NoSensor status is reported even when the markers are not all
    // there, but then this is false.
    bool inStep;
    // The first byte as received, expected back even when the rest is refused.
    std::uint8_t status;
    double celsius;
    double ohms;
};

void PrintTo(const ParseCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class ParseReplyTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseReplyTable, SaysWhatTheReplyHoldsOrWhichCheckFailed) {
    const ParseCase& expected = GetParam();
    const ParsedReply parsed = ParseReply(Bytes(expected.reply));
    EXPECT_EQ(parsed.meaning, expected.meaning);
    EXPECT_EQ(parsed.inStep, expected.inStep);
    EXPECT_EQ(parsed.status, expected.status);
    // Exact equality is meant: the parsed double must be the one the compiler makes of the same
    // decimal.
    EXPECT_EQ(parsed.celsius, expected.celsius);
    EXPECT_EQ(parsed.ohms, expected.ohms);
}

// R stands in its place at index 1, while the other markers' places hold x.
std::string OnlyRMarker(std::uint8_t status) {
    std::string reply(24, 'x');
    reply[0] = static_cast<char>(status);
    reply[1] = 'R';
    return reply;
}

// A reading shifted by a byte of noise before it, the way a window that lost
// step with the line holds it.
std::string ShiftedByOne(std::uint8_t status) {
    // The extra byte makes 25, and the cut to 24 drops the final line feed. Each remaining marker
    // sits one place late, and the true status 0x88 lies where R should be.
    return (std::string(1, static_cast<char>(status)) + Reply(0x88, "1091.347", "23.5"))
        .substr(0, 24);
}

constexpr auto kReading = ReplyMeaning::Reading;
constexpr auto kError = ReplyMeaning::DataError;
constexpr auto kNothing = ReplyMeaning::Nothing;

// An unknown status gives Nothing in a reply's full shape but DataError with one marker. The
// missing-marker row replaces index 12, the T after status, R, nine bytes and a carriage return.
// The zero-byte row gives its length of 5, since a plain literal would end at the zero. 999999999
// fills all nine bytes of its field.
INSTANTIATE_TEST_SUITE_P(
    Replies, ParseReplyTable,
    ::testing::Values(
        ParseCase{"Reading", Reply(0x88, "1091.347 ", "  23.500 "), kReading, true, 0x88, 23.5,
                  1091.347},
        ParseCase{"Negative", Reply(0x88, "842.707", " -40.000"), kReading, true, 0x88, -40.0,
                  842.707},
        ParseCase{"SignAndBarePoint", Reply(0x88, "+1000.", "-.5"), kReading, true, 0x88, -0.5,
                  1000.0},
        ParseCase{"LargestNineDigits", Reply(0x88, "1", "999999999"), kReading, true, 0x88,
                  999999999.0, 1.0},
        ParseCase{"NoSensor", Reply(0x85, "", ""), ReplyMeaning::NoSensor, true, 0x85, 0.0, 0.0},
        ParseCase{"Overflow", Reply(0x84, "abc", "x"), ReplyMeaning::Overflow, true, 0x84, 0.0,
                  0.0},
        // Shown for what it says, but no sign of a line in step.
        ParseCase{"NoSensorWithOneMarker", OnlyRMarker(0x85), ReplyMeaning::NoSensor, false, 0x85,
                  0.0, 0.0},
        ParseCase{"OtherStatusInAReplysShape", Reply(0x42, "1", "2"), kNothing, false, 0x42, 0.0,
                  0.0},
        ParseCase{"Spaces", std::string(24, ' '), kNothing, false, ' ', 0.0, 0.0},
        ParseCase{"OtherStatusWithOneMarker", OnlyRMarker(0x42), kError, false, 0x42, 0.0, 0.0},
        ParseCase{"ShiftedByNoise", ShiftedByOne(0x07), kError, false, 0x07, 0.0, 0.0},
        ParseCase{"ShiftedReadingBehindAReadingStatus", ShiftedByOne(0x88), kError, false, 0x88,
                  0.0, 0.0},
        ParseCase{"NoMarker", std::string(24, '\0'), kError, false, 0, 0.0, 0.0},
        ParseCase{"ReadingWithOnlyRMarker", OnlyRMarker(0x88), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"ReadingWithOneMarkerMissing",
                  Reply(0x88, "1091.347", "23.5").replace(12, 1, "t"), kError, false, 0x88, 0.0,
                  0.0},
        ParseCase{"BlankField", Reply(0x88, "1000", ""), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"Letters", Reply(0x88, "1000", "   abc"), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"NoiseCutsTheNumber", Reply(0x88, "1000", " 2x.500"), kError, false, 0x88, 0.0,
                  0.0},
        ParseCase{"NoiseAfterTheNumber", Reply(0x88, "1000", " 23.500 x"), kError, false, 0x88, 0.0,
                  0.0},
        ParseCase{"ZeroByteInAField",
                  Reply(0x88,
                        std::string("10\0"
                                    "91",
                                    5),
                        "1"),
                  kError, false, 0x88, 0.0, 0.0},
        ParseCase{"TwoPoints", Reply(0x88, "1.0.0", "1"), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"TwoSigns", Reply(0x88, "1", "+-1"), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"SignAlone", Reply(0x88, "1", "-"), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"TwoNumbers", Reply(0x88, "1", "23  500"), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"Exponent", Reply(0x88, "1", "9e99"), kError, false, 0x88, 0.0, 0.0},
        ParseCase{"Tab", Reply(0x88, "1", "\t1"), kError, false, 0x88, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(ResistanceText, IsTheFieldAsReceived) {
    // Reply pads the six characters to nine, and the three spaces must come back: the field is not
    // trimmed.
    EXPECT_EQ(ResistanceText(Bytes(Reply(0x88, "1091.3", "1"))), "1091.3   ");
}

} // namespace

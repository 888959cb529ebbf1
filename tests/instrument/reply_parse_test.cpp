/*
 * Checks how a 24-byte reply is turned into a status, a check result and two values. Reply builds
 * well-formed text around two value fields, OnlyRMarker builds one that is noise but for a single
 * marker, and Bytes turns either into the array the parser takes. The table then covers readings,
 * other statuses and the ways a field can be damaged.
 */
#include "instrument/reply.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

// A reply with every marker in place around the two nine-byte value fields.
std::string Reply(std::uint8_t status, std::string ohms, std::string celsius) {
    // Resizing pads a short value with blanks and cuts a long one, which keeps the markers in
    // place: status at 0, R at 1, ohms at 2 to 10, CR and T at 11 and 12, celsius at 13 to 21, CR
    // LF at 22 and 23.
    ohms.resize(9, ' ');
    celsius.resize(9, ' ');
    return std::string(1, static_cast<char>(status)) + "R" + ohms + "\rT" + celsius + "\r\n";
}

// Text shorter than a reply leaves zero bytes at the end, and longer text is cut.
MeasurementReply Bytes(const std::string& text) {
    MeasurementReply reply{};
    std::copy_n(text.begin(), std::min(text.size(), reply.size()), reply.begin());
    return reply;
}

struct ParseCase {
    const char* name;
    std::string reply;
    ReplyCheck check;
    std::uint8_t status;
    // Both values are expected to be 0.0 unless the reply is a sound reading. One bad field voids
    // the good one too: with ohms "1000" and a blank celsius field, ohms is still 0.0.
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
    EXPECT_EQ(parsed.check, expected.check);
    EXPECT_EQ(parsed.status, expected.status);
    // Exact comparison is meant: the parsed value must be the same double that the compiler makes
    // of the literal.
    EXPECT_EQ(parsed.celsius, expected.celsius);
    EXPECT_EQ(parsed.ohms, expected.ohms);
}

std::string OnlyRMarker(std::uint8_t status) {
    std::string reply(24, 'x');
    reply[0] = static_cast<char>(status);
    reply[1] = 'R';
    return reply;
}

constexpr auto kPassed = ReplyCheck::Passed;
constexpr auto kDamaged = ReplyCheck::DamagedReading;

// The status decides whether the fields matter: "abc" passes under 0x84 but letters are damage
// under 0x88. The field with a zero byte is built with an explicit length of 5, since a plain C
// string would end at that byte and leave only "10".
INSTANTIATE_TEST_SUITE_P(
    Replies, ParseReplyTable,
    ::testing::Values(
        ParseCase{"Reading", Reply(0x88, "1091.347 ", "  23.500 "), kPassed, 0x88, 23.5, 1091.347},
        ParseCase{"Negative", Reply(0x88, "842.707", " -40.000"), kPassed, 0x88, -40.0, 842.707},
        ParseCase{"SignAndBarePoint", Reply(0x88, "+1000.", "-.5"), kPassed, 0x88, -0.5, 1000.0},
        ParseCase{"LargestNineDigits", Reply(0x88, "1", "999999999"), kPassed, 0x88, 999999999.0,
                  1.0},
        ParseCase{"NoSensor", Reply(0x85, "", ""), kPassed, 0x85, 0.0, 0.0},
        ParseCase{"Overflow", Reply(0x84, "abc", "x"), kPassed, 0x84, 0.0, 0.0},
        ParseCase{"OtherStatus", Reply(0x42, "1", "2"), kPassed, 0x42, 0.0, 0.0},
        ParseCase{"OneMarkerIsEnough", OnlyRMarker(0x85), kPassed, 0x85, 0.0, 0.0},
        ParseCase{"SpacesAreInStep", std::string(24, ' '), kPassed, ' ', 0.0, 0.0},
        ParseCase{"NoMarker", std::string(24, '\0'), ReplyCheck::NoMarker, 0, 0.0, 0.0},
        ParseCase{"ReadingWithOnlyRMarker", OnlyRMarker(0x88), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"BlankField", Reply(0x88, "1000", ""), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"Letters", Reply(0x88, "1000", "   abc"), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"NoiseCutsTheNumber", Reply(0x88, "1000", " 2x.500"), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"NoiseAfterTheNumber", Reply(0x88, "1000", " 23.500 x"), kDamaged, 0x88, 0.0,
                  0.0},
        ParseCase{"ZeroByteInAField",
                  Reply(0x88,
                        std::string("10\0"
                                    "91",
                                    5),
                        "1"),
                  kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"TwoPoints", Reply(0x88, "1.0.0", "1"), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"TwoSigns", Reply(0x88, "1", "+-1"), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"SignAlone", Reply(0x88, "1", "-"), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"TwoNumbers", Reply(0x88, "1", "23  500"), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"Exponent", Reply(0x88, "1", "9e99"), kDamaged, 0x88, 0.0, 0.0},
        ParseCase{"Tab", Reply(0x88, "1", "\t1"), kDamaged, 0x88, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// The padding belongs to the text: "1091.3" has six characters, so three blanks follow it.
TEST(ResistanceText, IsTheFieldAsReceived) {
    EXPECT_EQ(ResistanceText(Bytes(Reply(0x88, "1091.3", "1"))), "1091.3   ");
}

} // namespace

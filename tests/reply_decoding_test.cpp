/*
 * Feeds single 24-byte replies to the dialog's DecodeReply and checks the three texts it leaves,
 * the heartbeat it flips and what then stands on screen. The texts start as "old C", "old F" and
 * "old R", so a case that expects one of these proves that the decoder left that text alone. Good
 * readings replace all three, sensor faults blank two of them, and malformed replies change the
 * Fahrenheit text alone. The heartbeat must flip in every case, also where no text changes.
 */
#include "support/dialog_screen.h"
#include "support/replies.h"
#include "support/running_reader.h"

#include <gtest/gtest.h>

namespace {

struct DecodingCase {
    const char* name;
    // Held as a std::string with its own length, because some replies contain zero bytes.
    std::string reply;
    CString celsius;
    CString fahrenheit;
    CString resistance;
};

void PrintTo(const DecodingCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class ReplyDecoding : public ::testing::TestWithParam<DecodingCase> {};

// Expects the error in the Fahrenheit field, with the Celsius and resistance texts still those of
// the last good reading.
DecodingCase DataError(const char* name, std::string reply) {
    return {name, std::move(reply), "old C", "USB data error", "old R"};
}

// Fills the reply with 'x' so that the R at offset 1 is the one marker that can be recognised; the
// status byte before it must then still be obeyed.
std::string WithOnlyRMarker(BYTE status) {
    std::string reply(24, 'x');
    reply[0] = static_cast<char>(status);
    reply[1] = 'R';
    return reply;
}

TEST_P(ReplyDecoding, SetsTheTextsFlipsTheHeartbeatAndShowsThem) {
    const DecodingCase& testCase = GetParam();
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        dlg.m_strTempC = "old C";
        dlg.m_strTempF = "old F";
        dlg.m_strResistance = "old R";
        // A known start value, so that exactly one flip reads as 1; a decoder that flipped twice
        // or not at all would leave 0.
        dlg.m_bHeartbeat = 0;
        dlg.DecodeReply(AsReply(testCase.reply));

        EXPECT_EQ(dlg.m_strTempC, testCase.celsius);
        EXPECT_EQ(dlg.m_strTempF, testCase.fahrenheit);
        EXPECT_EQ(dlg.m_strResistance, testCase.resistance);
        EXPECT_EQ(dlg.m_bHeartbeat, 1);
        // The members could be right while the controls still show old text, so the screen is read
        // as well.
        const ReaderUser reader(dlg, sim);
        EXPECT_EQ(reader.Text(IDC_TEMP_F), testCase.fahrenheit);
        EXPECT_TRUE(Checked(dlg, IDC_HEARTBEAT));
    });
}

const std::string kLargestNumber = "999999999";

// Fahrenheit is Celsius * 1.8 + 32: 23.5 gives 42.3 + 32 = 74.3, and -40 stays -40. Temperatures
// are padded with blanks to ten characters and resistances to nine, and a longer number is not
// cut: 999999999 shows as "+999999999.000". The resistance keeps the digits it came with, so
// "1141.9 " gains blanks but no zeros. A reply of 24 blanks is no data error, though it holds no
// marker either.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyDecoding,
    ::testing::Values(
        DecodingCase{"Reading", Reply(0x88, "1091.347 ", "  23.500 "), "+23.500   ", "+74.300   ",
                     "1091.347 "},
        DecodingCase{"BodyTemperature", Reply(0x88, "1141.9 ", "36.6"), "+36.600   ", "+97.880   ",
                     "1141.9   "},
        DecodingCase{"MinusForty", Reply(0x88, "842.707 ", " -40.000 "), "-40.000   ", "-40.000   ",
                     "842.707  "},
        DecodingCase{"OneRightMarkerIsEnough", WithOnlyRMarker(0x85), " ", "No Sensor", " "},
        DecodingCase{"NoMarkerIsADataError", std::string(24, '\0'), "old C", "USB data error",
                     "old R"},
        DecodingCase{"SpacesChangeNoText", std::string(24, ' '), "old C", "old F", "old R"},
        DecodingCase{"NoSensor", Reply(0x85, "1", "2"), " ", "No Sensor", " "},
        DecodingCase{"Overflow", Reply(0x84, "1", "2"), " ", "Overflow", " "},
        DecodingCase{"OtherStatusChangesNoText", Reply(0x42, "1", "2"), "old C", "old F", "old R"},
        DecodingCase{"LargestNineDigitNumber", Reply(0x88, "1000.000 ", kLargestNumber),
                     "+999999999.000", "+1800000030.200", "1000.000 "},
        DecodingCase{"SignAndPointWithoutPadding", Reply(0x88, "+1000.5", "-.5"), "-0.500    ",
                     "+31.100   ", "+1000.5  "},
        // A reading counts only when each field holds one whole number: the line's
        // noise must never put a cut or made-up value on screen or in the file.
        DataError("BlankField", Reply(0x88, "1000.000 ", "         ")),
        DataError("Letters", Reply(0x88, "1000.000 ", "   abc   ")),
        DataError("NoiseInsideTheNumber", Reply(0x88, "1000.000 ", " 2x.500  ")),
        DataError("NonBlankAfterTheTemperature", Reply(0x88, "1000.000 ", " 23.500 x")),
        DataError("NonBlankAfterTheResistance", Reply(0x88, "1000.000x", "  23.500 ")),
        DataError("ZeroByteInTheResistance", Reply(0x88,
                                                   std::string("10\0"
                                                               "91.347 ",
                                                               9),
                                                   "  23.500 ")),
        DataError("TwoPoints", Reply(0x88, "1000.0.0 ", "  23.500 ")),
        DataError("SignInside", Reply(0x88, "1000.000 ", " 23-500  ")),
        DataError("TwoNumbers", Reply(0x88, "1000.000 ", " 23  500 ")),
        DataError("SignAlone", Reply(0x88, "1000.000 ", "    -    ")),
        DataError("PointAlone", Reply(0x88, ".        ", "  23.500 ")),
        DataError("ExponentForm", Reply(0x88, "1000.000 ", "9e99")),
        DataError("TabPadding", Reply(0x88, "1000.000 ", "\t23.500  "))),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return info.param.name; });

TEST(Heartbeat, OneBecomesZeroAndAnythingElseBecomesOne) {
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const std::string spaces(24, ' ');
        // The start value 2 tells the rule from a plain logical not, which would turn 2 into 0.
        // The blank reply changes no text, which leaves the heartbeat as the thing under test.
        for (const auto& [before, after] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 1}}) {
            dlg.m_bHeartbeat = before;
            dlg.DecodeReply(AsReply(spaces));
            EXPECT_EQ(dlg.m_bHeartbeat, after) << before;
        }
    });
}

} // namespace

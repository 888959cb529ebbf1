// What the windows write of a file: its figures, the rows of its recordings,
// its problems, and the question of its date.

#include "recording/recording_parser.h"
#include "recording/series_parser.h"
#include "viewer/date_question.h"
#include "viewer/fixed_text.h"
#include "viewer/recording_texts.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

// Checks the texts the viewer shows for a file: rounded figures, the rows of the recording list,
// problem lines and the question of the date. The figures run as one parameterized test over a
// table of FixedCase values. The other tests parse short texts into a RecordingFile and compare
// whole strings, so a change of wording, rounding or dash fails them. Dates are passed as whole
// days since the Unix epoch, which lets a test move one by adding days.
struct FixedCase {
    const char* name;
    double value;
    int decimals;
    const char* text;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside FixedCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.name;
}

class Figures : public ::testing::TestWithParam<FixedCase> {};

TEST_P(Figures, AreWrittenWithTheirDecimals) {
    EXPECT_EQ(FixedText(GetParam().value, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Figures,
    ::testing::Values(FixedCase{"Plain", 23.4561, 3, "23.456"},
                      // Exactly halfway, as a mean of sixteenths can be: up, not to even.
                      FixedCase{"ExactHalfUp", 23.0625, 3, "23.063"},
                      FixedCase{"ExactHalfOfANegative", -0.0625, 3, "-0.063"},
                      // Just below a half in binary: down.
                      FixedCase{"AlmostHalf", 1.0005, 3, "1.000"},
                      FixedCase{"NegativeZero", -0.0, 3, "0.000"},
                      FixedCase{"SmallNegative", -0.0004, 3, "-0.000"},
                      FixedCase{"NoDecimals", 1250.0, 0, "1250"},
                      FixedCase{"Rate", -3.0, 4, "-3.0000"}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kFile = "Time       t(C)        R(ohm)\r\r\n"
                          "23:59:59 +23.456    +1091.347\r\n"
                          "00:00:01 -0.002     +980.000 \r\n"
                          "end recording\r\r\n"
                          "garbage\r\n"
                          "Time       t(C)        R(ohm)\r\r\n"
                          "end recording\r\r\n";

// Returned by value, so the result outlives the local parser.
RecordingFile Parsed(const std::string& bytes) {
    RecordingParser parser;
    parser.Feed(bytes);
    parser.Finish();
    return parser.File();
}

const std::int64_t kDecember16 =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 16}.time_since_epoch().count();

TEST(RecordingTexts, TellEachRecordingInTheUnitShown) {
    const RecordingFile file = Parsed(kFile);
    EXPECT_EQ(RecordingColumnTitles(false), (RecordingRow{"#", "Start", "Duration", "Readings",
                                                          "Min °C", "Max °C", "Mean °C", "Ended"}));
    // The mean is (23.456 - 0.002) / 2 = 11.727. With no date known, the start is told as a day
    // number.
    EXPECT_EQ(RecordingRowTexts(file, 0, false, std::nullopt),
              (RecordingRow{"1", "day 1 23:59:59.000", "00:00:02.000", "2", "-0.002", "23.456",
                            "11.727", "yes"}));
    // The mean is converted before it is rounded: 11.727 * 1.8 + 32 = 53.1086, shown as 53.109.
    // The date given is that of the file's first day.
    EXPECT_EQ(RecordingRowTexts(file, 0, true, kDecember16),
              (RecordingRow{"1", "2026-12-16 23:59:59.000", "00:00:02.000", "2", "31.996", "74.221",
                            "53.109", "yes"}));
    // Without readings there is no start, duration or extreme, so those cells hold a dash, while
    // the count is still 0.
    EXPECT_EQ(RecordingRowTexts(file, 1, false, std::nullopt),
              (RecordingRow{"2", "–", "–", "0", "–", "–", "–", "yes"}));
    EXPECT_TRUE(RecordingColumnIsFigure(0));
    EXPECT_FALSE(RecordingColumnIsFigure(kRecordingColumns - 1));
}

TEST(RecordingTexts, TellWhereEachProblemLies) {
    const RecordingFile file = Parsed(kFile);
    ASSERT_EQ(file.problems.size(), 1U);
    EXPECT_EQ(ProblemText(file, file.problems[0]), "line 5: text outside a recording: garbage");
    EXPECT_EQ(ProblemsTitle(file), "Problems in the file: 1");
    EXPECT_EQ(ProblemsTitle(Parsed("")), "Problems in the file: none");

    SeriesParser days = SeriesParser::ForDailyFiles();
    days.BeginFile("teskvarnol-2026-12-16.csv");
    days.Feed("time,celsius,ohms\r\n2026-12-16T10:00:00.000+01:00,1.000,2.000\r\n");
    days.BeginFile("teskvarnol-2026-12-17.csv");
    days.Feed("time,celsius,ohms\r\nnot a row\r\n");
    days.Finish();
    ASSERT_EQ(days.File().problems.size(), 1U);
    EXPECT_EQ(ProblemText(days.File(), days.File().problems[0]),
              "teskvarnol-2026-12-17.csv, line 2: unknown line: not a row");
}

// The file was last written on the 18th at its last reading, past two
// midnights since the last chosen recording began: it began on the 16th.
TEST(DateQuestion, OffersTheDateCountedBackFromTheFilesLastChange) {
    const RecordingFile file = Parsed("Time       t(C)        R(ohm)\r\r\n"
                                      "22:00:00 +1.000     +2.000   \r\n"
                                      "09:00:00 +1.000     +2.000   \r\n"
                                      "23:00:00 +1.000     +2.000   \r\n"
                                      "08:00:00 +1.000     +2.000   \r\n");
    // The clock goes back at 09:00 and at 08:00, so the last reading is on the third day. Two days
    // taken from the last change give the offered date.
    const auto asked = AskDateOf(file, {0}, false, std::nullopt, kDecember16 + 2);
    ASSERT_TRUE(std::holds_alternative<DateQuestion>(asked));
    const DateQuestion& question = std::get<DateQuestion>(asked);
    EXPECT_EQ(question.recording, "Recording 1, at 22:00:00.000,");
    EXPECT_EQ(question.offered, kDecember16);
    EXPECT_TRUE(question.assumed);
    // Confirmed as the 16th, the file's first day is the 16th.
    EXPECT_EQ(question.FirstDateFor(kDecember16), kDecember16);
    // Asked again, the date given before is offered, no longer assumed.
    const auto again = AskDateOf(file, {0}, false, kDecember16, kDecember16 + 9);
    // Counting back from the later change would give seven days after the 16th, so this shows that
    // the date already given wins.
    EXPECT_EQ(std::get<DateQuestion>(again).offered, kDecember16);
    EXPECT_FALSE(std::get<DateQuestion>(again).assumed);

    // When no question can be asked, the answer holds the reason as a string instead. std::get
    // throws if it holds a question, which fails the test.
    EXPECT_EQ(std::get<std::string>(AskDateOf(file, {0}, true, std::nullopt, 0)),
              "The rows of this file carry their dates.");
    EXPECT_EQ(std::get<std::string>(AskDateOf(file, {}, false, std::nullopt, 0)),
              "Choose a recording with readings first.");
}

} // namespace

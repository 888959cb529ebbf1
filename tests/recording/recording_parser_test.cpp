/*
 * Checks the recording parser by flattening what it parsed into text and comparing that with text
 * written out by hand. One table of byte strings feeds four parameterised tests: whole, a byte at
 * a time, in two pieces joined at a line end, and with totals kept in place of readings. The route
 * the bytes take must never show in the result, so the same expected text serves for every way of
 * reading them. The tests after the table cover what a table cannot show: UTF-16 input, lines
 * still arriving, the place of a line among the readings, and how much memory and how many
 * problems are kept.
 */
#include "recording/recording_parser.h"
#include "recording/recording_summary.h"

#include <gtest/gtest.h>
#include <span>
#include <sstream>

namespace {

// The doubled carriage return is the line end the reader writes. The cases LfLineEnds and
// CrLfLineEnds spell their header out instead, since the parser has to take all three endings
// alike.
const std::string kHeader = std::string(kHeaderText) + "\r\r\n";
const std::string kEnd = std::string(kEndText) + "\r\r\n";

// The parse as text: each recording with its header line, whether it ended and
// its readings (seconds, milli-degrees, milli-ohms), then each problem.
std::string Outline(const RecordingFile& file) {
    std::ostringstream out;
    for (const Recording& recording : file.recordings) {
        out << "R" << recording.headerLine << (recording.Ended() ? " ended:" : " open:");
        for (const Reading& reading : file.ReadingsOf(recording)) {
            // Division to whole seconds keeps the expected texts short and loses nothing here, as
            // the lines carry no fraction of a second: 14:03:27 is 14 * 3600 + 3 * 60 + 27 =
            // 50607.
            out << " " << reading.Milliseconds() / 1000 << "/" << reading.milliCelsius << "/"
                << reading.milliOhms;
        }
        out << "\n";
    }
    for (const Problem& problem : file.problems) {
        // The expected excerpts stop at 60 characters, with a question mark for each byte that
        // cannot be printed. In AReadingWithALongLineEnd the reading's 29 characters are followed
        // by 31 question marks, standing for the first of its 5000 carriage returns.
        out << "P" << problem.line << " " << Describe(problem.kind) << ": " << problem.excerpt
            << "\n";
    }
    return out.str();
}

std::string ParseWhole(const std::string& bytes) {
    RecordingParser parser;
    parser.Feed(bytes);
    // A last line without its line end is held back until here; without this call
    // ALastLineWithoutItsLineEnd would lose its reading.
    parser.Finish();
    return Outline(parser.File());
}

std::string SummaryText(std::size_t number, const RecordingSummary& summary) {
    std::ostringstream out;
    out << "#" << number << " " << summary.readings << " from " << summary.startMilliseconds / 1000
        << " for " << summary.durationMilliseconds / 1000 << " in " << summary.minMilliCelsius
        << ".." << summary.maxMilliCelsius << " mean " << summary.meanCelsius
        << (summary.ended ? " ended\n" : " open\n");
    return out.str();
}

// Each recording's summary from its readings, as the window lists them.
std::string SummariesOfReadings(const std::string& bytes) {
    RecordingParser parser;
    parser.Feed(bytes);
    parser.Finish();
    std::string text;
    for (std::size_t i = 0; i < parser.File().recordings.size(); ++i) {
        // Numbered from 1, because the text is compared with what DropRecordings reports, whose
        // numbers also start at 1.
        text += SummaryText(i + 1, Summarise(parser.File(), parser.File().recordings[i]));
    }
    return text;
}

// A parser that keeps totals only, handing recordings over as they complete.
class TotalsParser {
public:
    TotalsParser() : m_parser(RecordingParser::Keeps::Totals) {}
    RecordingParser& Parser() { return m_parser; }
    // Recordings are handed over after every piece, so what the parser holds does not grow with
    // the number of recordings fed. The false leaves a recording that more bytes may still add to;
    // Finish passes true to get that one too.
    void Feed(std::string_view bytes) {
        m_parser.Feed(bytes);
        m_parser.DropRecordings(Write(), false);
    }
    std::string Finish() {
        // The parser has to finish first: a last line still held back belongs in the totals of the
        // last recording before that is handed over.
        m_parser.Finish();
        m_parser.DropRecordings(Write(), true);
        return m_text;
    }

private:
    RecordingParser::RecordingDone Write() {
        return
            [this](std::size_t number, const Recording& recording, const RecordingTotals& totals) {
                // The text grows with each recording but lies outside the parser, so it does not
                // count in the parser's BytesHeld.
                m_text += SummaryText(number, Summarise(recording, totals));
            };
    }
    RecordingParser m_parser;
    std::string m_text;
};

// One row of the table: the input and the Outline expected of it. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores. The bytes are a
// std::string because some rows contain zero bytes.
struct ParseCase {
    const char* name;
    std::string bytes;
    std::string outline;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the raw bytes of the struct.
void PrintTo(const ParseCase& parseCase, std::ostream* os) {
    *os << parseCase.name;
}

class ParsesLines : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesLines, IntoRecordingsAndProblems) {
    EXPECT_EQ(ParseWhole(GetParam().bytes), GetParam().outline);
}

TEST_P(ParsesLines, AlikeWhicheverPiecesTheBytesArriveIn) {
    RecordingParser parser;
    for (char byte : GetParam().bytes) {
        // The view is of the loop's own variable, so whatever the parser holds back of a line must
        // have been copied by the time Feed returns.
        parser.Feed(std::string_view(&byte, 1));
    }
    parser.Finish();
    EXPECT_EQ(Outline(parser.File()), GetParam().outline);
}

// Where the parsers of two pieces write their readings: each to its own file;
// to one buffer, with room for as many as the bytes before and after the cut
// can hold, as a file is read; or with room for one reading each, too little.
enum class Rooms { None, AsManyAsTheBytesHold, OneReadingEach };

// Reads the bytes as two parsers working side by side would, and returns the outline of the joined
// result. The start must lie just after a line end and be no greater than the size of the bytes.
std::string ReadInTwoPieces(std::string_view bytes, std::size_t start, Rooms rooms) {
    RecordingParser first;
    RecordingParser second;
    // The second parser cannot see what came before its piece, so it assumes a recording is under
    // way there. Join tells whether its work could be used.
    second.StartInsideRecording();
    constexpr std::size_t kShortest = RecordingParser::kShortestReadingLine;
    Readings buffer;
    if (rooms != Rooms::None) {
        const bool asTheBytesHold = rooms == Rooms::AsManyAsTheBytesHold;
        buffer.resize(asTheBytesHold ? bytes.size() / kShortest + 1 : 2);
        const std::size_t firstRoom = asTheBytesHold ? start / kShortest : 1;
        // Both spans point into the buffer, side by side without overlap, so it must not be
        // resized while the parsers write to it.
        first.WriteReadingsTo(std::span(buffer).first(firstRoom));
        second.WriteReadingsTo(std::span(buffer).subspan(firstRoom));
    }
    first.Feed(bytes.substr(0, start));
    second.Feed(bytes.substr(start));
    if (!first.Join(std::move(second))) {
        // When Join refuses, the first parser reads the rest itself, so the outline has to come
        // out the same by either path.
        first.Feed(bytes.substr(start));
    }
    // With Rooms::None this hands over an empty buffer, which must not disturb the readings the
    // parser kept in its own file.
    first.KeepReadingsIn(std::move(buffer));
    // Only the joined parser is finished. A last line without its line end is still pending in the
    // second one when they are joined, and must come through the join.
    first.Finish();
    return Outline(first.File());
}

// As a file read in two pieces side by side, cut at each line end in turn.
TEST_P(ParsesLines, AlikeReadInTwoPiecesJoinedAtAnyLineEnd) {
    const std::string& bytes = GetParam().bytes;
    // The second piece starts one past the line feed. Where the bytes end in a line feed, the last
    // cut leaves it empty, which has to join as well.
    for (std::size_t cut = bytes.find('\n'); cut != std::string::npos;
         cut = bytes.find('\n', cut + 1)) {
        for (const Rooms rooms :
             {Rooms::None, Rooms::AsManyAsTheBytesHold, Rooms::OneReadingEach}) {
            EXPECT_EQ(ReadInTwoPieces(bytes, cut + 1, rooms), GetParam().outline)
                << "cut after byte " << cut << ", rooms " << static_cast<int>(rooms);
        }
    }
}

// Totals kept instead of readings, read whole, a byte at a time, and in two
// pieces joined at each line end in turn, summarise as the readings do.
TEST_P(ParsesLines, IntoTotalsThatSummariseAsTheReadings) {
    const std::string& bytes = GetParam().bytes;
    // Taken from a parser that keeps readings, so this test shows only that the two ways agree;
    // the outlines above vouch for the readings themselves.
    const std::string expected = SummariesOfReadings(bytes);
    TotalsParser whole;
    whole.Feed(bytes);
    EXPECT_EQ(whole.Finish(), expected);
    EXPECT_TRUE(whole.Parser().File().readings.empty());

    TotalsParser bytewise;
    for (char byte : bytes) {
        bytewise.Feed(std::string_view(&byte, 1));
    }
    EXPECT_EQ(bytewise.Finish(), expected);

    for (std::size_t cut = bytes.find('\n'); cut != std::string::npos;
         cut = bytes.find('\n', cut + 1)) {
        TotalsParser first;
        first.Feed(std::string_view(bytes).substr(0, cut + 1));
        // A bare parser, so the recordings it completes stay in it until the join and come out in
        // Finish. The first has by then handed over its own complete ones, and the numbering must
        // carry on from there.
        RecordingParser second(RecordingParser::Keeps::Totals);
        second.StartInsideRecording();
        second.Feed(std::string_view(bytes).substr(cut + 1));
        if (!first.Parser().Join(std::move(second))) {
            first.Feed(std::string_view(bytes).substr(cut + 1));
        }
        EXPECT_EQ(first.Finish(), expected) << "cut after byte " << cut;
    }
}

// Expected times count seconds from the midnight before the first recording. In DaysAcrossPieces,
// 01:00 after 23:00 is the next day: 3600 + 86400 = 90000. The half hour back to 00:30 inside the
// same recording stays a step back: 1800 + 86400 = 88200. The next recording's 00:10 would lie
// before that, so it goes a day further: 600 + 172800 = 173400. Problem lines count from 1 through
// the whole input, headers and end lines included.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParsesLines,
    ::testing::Values(
        ParseCase{"AsTheReaderWritesIt",
                  kHeader + "14:03:27 +23.456    +1091.347\r\n14:03:30 -5.100     +980.000 \r\n" +
                      kEnd,
                  "R1 ended: 50607/23456/1091347 50610/-5100/980000\n"},
        ParseCase{"LfLineEnds",
                  "Time       t(C)        R(ohm)\n14:03:27 +23.456    +1091.347\nend recording\n",
                  "R1 ended: 50607/23456/1091347\n"},
        ParseCase{"CrLfLineEnds",
                  "Time       t(C)        R(ohm)\r\n14:03:27 +23.456    +1091.347\r\n"
                  "end recording\r\n",
                  "R1 ended: 50607/23456/1091347\n"},
        ParseCase{"AWideValue", kHeader + "14:03:27 +12345.678  +1091.347\r\n" + kEnd,
                  "R1 ended: 50607/12345678/1091347\n"},
        ParseCase{"OldTextBeforeTheFirstHeader",
                  "notes from an older program\r\n14:00:00 +1.000     +2.000   \r\n" + kHeader +
                      "14:03:27 +23.456    +1091.347\r\n" + kEnd,
                  "R3 ended: 50607/23456/1091347\n"
                  "P1 text outside a recording: notes from an older program\n"
                  "P2 reading outside a recording: 14:00:00 +1.000     +2.000   \n"},
        ParseCase{"ABlockInProgress", kHeader + "14:03:27 +23.456    +1091.347\r\n",
                  "R1 open: 50607/23456/1091347\n"},
        ParseCase{"ConsecutiveHeaders",
                  kHeader + "14:03:27 +23.456    +1091.347\r\n" + kHeader +
                      "14:03:28 +23.457    +1091.348\r\n" + kEnd,
                  "R1 open: 50607/23456/1091347\nR3 ended: 50608/23457/1091348\n"
                  "P3 recording started before the last one ended: Time       t(C)        "
                  "R(ohm)\n"},
        ParseCase{"ATornReading",
                  kHeader + "14:03:27 +23.4\r\n14:03:28 +23.457    +1091.348\r\n" + kEnd,
                  "R1 ended: 50608/23457/1091348\nP2 torn line: 14:03:27 +23.4\n"},
        ParseCase{"ATornReadingBeforeAHeader",
                  kHeader + "14:03:27 +23.4Time       t(C)        R(ohm)\r\r\n" +
                      "14:03:28 +23.457    +1091.348\r\n" + kEnd,
                  "R1 open:\nR2 ended: 50608/23457/1091348\n"
                  "P2 torn line: 14:03:27 +23.4Time       t(C)        R(ohm)\n"
                  "P2 recording started before the last one ended: Time       t(C)        "
                  "R(ohm)\n"},
        ParseCase{"ATornReadingBeforeAnEndLine",
                  kHeader + "14:03:27 +23.456    +10end recording\r\r\n",
                  "R1 ended:\nP2 torn line: 14:03:27 +23.456    +10end recording\n"},
        ParseCase{"UnknownAndEmptyLines",
                  kHeader + "hello\r\n\r\n14:03:27 +23.456    +1091.347\r\n" + kEnd,
                  "R1 ended: 50607/23456/1091347\nP2 unknown line: hello\nP3 unknown line: \n"},
        ParseCase{"BadPaddingAndTimes",
                  kHeader + "14:03:27 +23.456 +1091.347\r\n24:00:00 +1.000     +2.000   \r\n" +
                      "14:03:27 +1.0       +2.000   \r\n" + kEnd,
                  "R1 ended:\nP2 torn line: 14:03:27 +23.456 +1091.347\n"
                  "P3 torn line: 24:00:00 +1.000     +2.000   \n"
                  "P4 torn line: 14:03:27 +1.0       +2.000   \n"},
        ParseCase{"AValueOutOfRange", kHeader + "14:03:27 +2147483.648  +1.000   \r\n" + kEnd,
                  "R1 ended:\nP2 value out of range: 14:03:27 +2147483.648  +1.000   \n"},
        ParseCase{"EndLinesOutsideARecording", kEnd + kHeader + kEnd + kEnd,
                  "R2 ended:\nP1 end line outside a recording: end recording\n"
                  "P4 end line outside a recording: end recording\n"},
        ParseCase{"Midnight",
                  kHeader + "23:59:59 +1.000     +2.000   \r\n00:00:00 +1.000     +2.000   \r\n" +
                      kEnd,
                  "R1 ended: 86399/1000/2000 86400/1000/2000\n"},
        // The timeline goes on in real time, an hour further than the clock reads.
        ParseCase{"AClockSetBackAnHour",
                  kHeader + "02:00:00 +1.000     +2.000   \r\n01:00:01 +1.000     +2.000   \r\n" +
                      kEnd,
                  "R1 ended: 7200/1000/2000 7201/1000/2000\n"},
        ParseCase{"ALaterRecordingEarlierInTheDay",
                  kHeader + "14:00:00 +1.000     +2.000   \r\n" + kEnd + kHeader +
                      "13:00:00 +1.000     +2.000   \r\n" + kEnd,
                  "R1 ended: 50400/1000/2000\nR4 ended: 133200/1000/2000\n"},
        ParseCase{"ALastLineWithoutItsLineEnd", kHeader + "14:03:27 +23.456    +1091.347",
                  "R1 open: 50607/23456/1091347\n"},
        ParseCase{"AByteOrderMarkBeforeTheFirstHeader",
                  "\xEF\xBB\xBF" + kHeader + "14:03:27 +23.456    +1091.347\r\n" + kEnd,
                  "R1 ended: 50607/23456/1091347\n"},
        ParseCase{"ALineLongerThanAnyTheReaderWrites",
                  kHeader + std::string(5000, 'x') + "\r\n14:03:27 +23.456    +1091.347\r\n" + kEnd,
                  "R1 ended: 50607/23456/1091347\nP2 line too long: " + std::string(60, 'x') +
                      "\n"},
        ParseCase{"AReadingWithALongLineEnd",
                  kHeader + "14:03:27 +23.456    +1091.347" + std::string(5000, '\r') + "\n" + kEnd,
                  "R1 ended:\nP2 line too long: 14:03:27 +23.456    +1091.347??????????????????"
                  "?????????????\n"},
        ParseCase{"ALongLastLineWithoutItsLineEnd", kHeader + std::string(5000, '\0'),
                  "R1 open:\nP2 line too long: " + std::string(60, '?') + "\n"},
        ParseCase{"DaysAcrossPieces",
                  kHeader + "22:00:00 +1.000     +2.000   \r\n" + kHeader +
                      "23:00:00 +1.000     +2.000   \r\n01:00:00 +1.000     +2.000   \r\n" +
                      "00:30:00 +1.000     +2.000   \r\n" + kEnd + kHeader +
                      "00:10:00 +1.000     +2.000   \r\n" + kEnd,
                  "R1 open: 79200/1000/2000\nR3 ended: 82800/1000/2000 90000/1000/2000 "
                  "88200/1000/2000\nR8 ended: 173400/1000/2000\n"
                  "P3 recording started before the last one ended: Time       t(C)        "
                  "R(ohm)\n"},
        ParseCase{"BinaryBytes", kHeader + std::string("\x01\x7f\0x", 4) + "\n",
                  "R1 open:\nP2 unknown line: ???x\n"}),
    [](const auto& info) { return info.param.name; });

// A file an editor saved as UTF-16, with or without its byte-order mark: the
// first problem says so, whichever byte order.
TEST(RecordingParser, HintsAtAFileInUtf16) {
    const std::string header = "Time       t(C)        R(ohm)\r\r\n";
    for (const bool bigEndian : {false, true}) {
        for (const std::string& mark : {std::string("\xFF\xFE"), std::string()}) {
            // In the outer loop's big-endian round a non-empty mark only says that there is to be
            // one; its two bytes are swapped here.
            std::string bytes = bigEndian && !mark.empty() ? "\xFE\xFF" : mark;
            for (const char c : header + "14:03:27 +23.456    +1091.347\r\n") {
                // Braces make a string of these two characters; parentheses would be read as a
                // count and a fill character.
                bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
            }
            RecordingParser parser;
            parser.Feed(bytes);
            parser.Finish();
            const RecordingFile& file = parser.File();
            ASSERT_FALSE(file.problems.empty());
            EXPECT_EQ(file.problems.front().kind, ProblemKind::Utf16Text);
            EXPECT_EQ(file.problems.front().line, 1U);
            EXPECT_TRUE(file.readings.empty());
        }
    }
}

TEST(RecordingParser, HoldsBackALineUntilItsLineEndArrives) {
    RecordingParser parser;
    parser.Feed(kHeader + "14:03:27 +23.456 ");
    // Only the header counts as read; the half reading after it does not.
    EXPECT_EQ(parser.LinesRead(), 1U);
    EXPECT_TRUE(parser.File().readings.empty());
    // A carriage return alone does not end the line, as more of them may follow before the line
    // feed.
    parser.Feed("   +1091.347\r");
    EXPECT_TRUE(parser.File().readings.empty());
    parser.Feed("\n");
    EXPECT_EQ(Outline(parser.File()), "R1 open: 50607/23456/1091347\n");
}

// Where a problem lies among the readings, for the plot to show it.
TEST(RecordingFile, FindsTheReadingNextToALine) {
    RecordingParser parser;
    // The lines are 1 notes, 2 header, 3 reading, 4 bad, 5 and 6 readings, 7 end, 8 header, 9 junk
    // and 10 end.
    parser.Feed("notes\r\n" + kHeader + "14:03:27 +23.456    +1091.347\r\nbad\r\n" +
                "14:03:28 +23.456    +1091.347\r\n14:03:29 +23.456    +1091.347\r\n" + kEnd +
                kHeader + "junk\r\n" + kEnd);
    const RecordingFile& file = parser.File();
    using Place = std::optional<std::pair<std::size_t, std::size_t>>;
    // A place is the recording's index and the reading's index within it, both from 0. The extra
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(file.PlaceOfLine(1), (Place{{0, 0}}));
    EXPECT_EQ(file.PlaceOfLine(4), (Place{{0, 1}}));
    EXPECT_EQ(file.PlaceOfLine(6), (Place{{0, 2}}));
    // No reading follows the end line, so it gets the last one before it.
    EXPECT_EQ(file.PlaceOfLine(7), (Place{{0, 2}}));
    // The second recording has no reading to point at, so there is no place, rather than one
    // borrowed from the first recording.
    EXPECT_EQ(file.PlaceOfLine(9), Place{});
}

// An endless line, as from /dev/zero, is dropped as it arrives.
TEST(RecordingParser, HoldsNoPartOfALongLine) {
    RecordingParser parser;
    parser.Feed(kHeader);
    const std::string zeros(1 << 16, '\0');
    for (int i = 0; i < 64; ++i) {
        parser.Feed(zeros);
    }
    // By now 64 * 65536 bytes, 4 MiB, have arrived without a line feed.
    EXPECT_LE(parser.File().BytesHeld(), 1024U);
    parser.Feed("\n14:03:27 +23.456    +1091.347\r\n");
    EXPECT_EQ(Outline(parser.File()),
              "R1 open: 50607/23456/1091347\nP2 line too long: " + std::string(60, '?') + "\n");
}

// A stream without end, of recordings, garbage and long lines: once the kept
// problems are full, keeping totals holds not a byte more however much arrives.
TEST(RecordingParser, HoldsAFixedAmountOfTotalsOfAnEndlessStream) {
    std::string block = kHeader + "garbage\r\n" + std::string(5000, 'x') + "\r\n";
    for (int i = 0; i < 50; ++i) {
        block += "23:59:5" + std::to_string(i % 10) + " +23.456    +1091.347\r\n";
    }
    block += kEnd + "garbage outside\r\n" + kHeader + kEnd;
    constexpr std::size_t kLinesPerBlock = 57;
    constexpr std::size_t kBlocksPerPass = 500;
    std::string pass;
    for (std::size_t i = 0; i < kBlocksPerPass; ++i) {
        pass += block;
    }
    TotalsParser parser;
    std::string problems;
    // Filling the list of problems first means the garbage in the passes can only be counted, not
    // stored, and so cannot add to the bytes held.
    for (std::size_t i = 0; i < RecordingParser::kMostProblemsKept; ++i) {
        problems += "?\n";
    }
    parser.Feed(problems);
    // Each pass as a stream arrives, in pieces that cut lines anywhere.
    const auto feedPass = [&] {
        // The last piece is shorter, as substr stops at the end of the text. The next pass then
        // carries on from the state the parser was left in.
        for (std::size_t at = 0; at < pass.size(); at += 65521) {
            parser.Feed(std::string_view(pass).substr(at, 65521));
        }
    };
    feedPass();
    // Measured after a whole pass, when buffers have grown to the size this input needs; later
    // passes must match it exactly, not merely stay under a limit.
    const std::size_t held = parser.Parser().BytesHeld();
    for (std::size_t passes = 2; passes <= 4; ++passes) {
        feedPass();
        EXPECT_EQ(parser.Parser().BytesHeld(), held) << "after pass " << passes;
        // Each line of the filling counts too. After the second pass the passes have added 2 * 500
        // * 57 = 57000 lines, so none is lost or counted twice where a piece cuts it.
        EXPECT_EQ(parser.Parser().LinesRead(),
                  RecordingParser::kMostProblemsKept + passes * kBlocksPerPass * kLinesPerBlock);
    }
}

TEST(RecordingParser, KeepsTheFirstProblemsAndCountsTheRest) {
    RecordingParser parser;
    std::string garbage;
    // Each line is text outside a recording and so one problem; the five beyond the limit must
    // show up in the count alone.
    for (std::size_t i = 0; i < RecordingParser::kMostProblemsKept + 5; ++i) {
        garbage += "?\n";
    }
    parser.Feed(garbage);
    EXPECT_EQ(parser.File().problems.size(), RecordingParser::kMostProblemsKept);
    EXPECT_EQ(parser.File().problemsNotKept, 5U);
}

} // namespace

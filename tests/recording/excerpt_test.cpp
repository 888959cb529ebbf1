/*
 * Runs Excerpt over a table of byte strings, each with a length limit and the exact result
 * expected. Control characters must come out as question marks, whether they are single bytes or
 * encoded in UTF-8, and other bytes must pass unchanged. The limit must not split a character.
 */
#include "recording/excerpt.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

struct ExcerptCase {
    const char* name;
    // A std::string and not a pointer, so that a text can hold a NUL byte and go on after it.
    std::string text;
    // Counted in bytes: "abc" and a three-byte euro sign make 6, so a limit of 5 leaves "abc"
    // rather than part of the sign.
    std::size_t most;
    std::string excerpt;
};

void PrintTo(const ExcerptCase& c, std::ostream* os) {
    *os << c.name;
}

class Excerpts : public ::testing::TestWithParam<ExcerptCase> {};

// No control character reaches a terminal or a list; every other character
// does, whole.
TEST_P(Excerpts, ShowEveryControlCharacterAsAQuestionMark) {
    EXPECT_EQ(Excerpt(GetParam().text, GetParam().most), GetParam().excerpt);
}

// C2 9B is one character and gives one question mark, while the overlong E0 82 9B is taken byte by
// byte: E0 stays, 82 and 9B give one each. Literals are split after some escapes because a hex
// escape takes in all hex digits that follow, so "\x9b2J" would read 9b2 as one number.
INSTANTIATE_TEST_SUITE_P(
    Texts, Excerpts,
    ::testing::Values(ExcerptCase{"C0ControlsAndDel", "a\x1b[31mb\x7f\r\t\0c"s, 60, "a?[31mb????c"},
                      ExcerptCase{"BareC1Bytes",
                                  "\x9b"
                                  "2J\x85\x80\x9f",
                                  60, "?2J???"},
                      ExcerptCase{"C1InUtf8",
                                  "\xc2\x9b"
                                  "2J\xc2\x80\xc2\x9f\xc2\x85",
                                  60, "?2J???"},
                      // A character's last byte may look like a C1 byte: s with acute is C5 9B.
                      ExcerptCase{"Utf8Text",
                                  "Gr\xc3\xbc\xc3\x9f"
                                  "e \xc5\x9b \xe2\x82\xac \xf0\x9f\x8c\xa1",
                                  60,
                                  "Gr\xc3\xbc\xc3\x9f"
                                  "e \xc5\x9b \xe2\x82\xac \xf0\x9f\x8c\xa1"},
                      ExcerptCase{"NoBreakSpaceAfterTheC1Range",
                                  "a\xc2\xa0"
                                  "b",
                                  60,
                                  "a\xc2\xa0"
                                  "b"},
                      ExcerptCase{"Latin1Bytes", "caf\xe9 \xa0", 60, "caf\xe9 \xa0"},
                      // Not UTF-8: the bytes one by one, the C1 among them shown.
                      ExcerptCase{"OverlongC1",
                                  "\xe0\x82\x9b"
                                  "2J",
                                  60, "\xe0??2J"},
                      ExcerptCase{"CutSequence", "ab\xc5", 60, "ab\xc5"},
                      ExcerptCase{"CutBeforeACharacterThatDoesNotFit", "abc\xe2\x82\xac", 5, "abc"},
                      ExcerptCase{"CutAtTheMost", std::string(100, 'x'), 60, std::string(60, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

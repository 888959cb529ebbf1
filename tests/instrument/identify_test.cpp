/*
 * Checks how the identify exchange judges a device's answer and when it asks a second time. A
 * scripted device stands in for the hardware: it hands out one prepared read after another and
 * records each command written to it. The exchange runs against it, and the tests then compare the
 * verdict, the number of commands and the bytes kept.
 */
#include "instrument/identify.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kIoError = 4;

// One scripted read: the bytes it delivers and the status it answers.
struct ScriptedRead {
    std::string bytes;
    std::uint32_t status = 0;
};

// A device that answers each read from a script and counts the commands.
class ScriptedDevice {
public:
    explicit ScriptedDevice(std::vector<ScriptedRead> reads) : m_reads(std::move(reads)) {}

    std::uint32_t Write(void* buffer, std::uint32_t length, std::uint32_t* written) {
        m_commands.emplace_back(static_cast<const char*>(buffer), length);
        *written = length;
        return 0;
    }

    // Reads past the end of the script deliver nothing with status 0, so an exchange that asks too
    // often does not run off the vector but shows up in the command count. Only the delivered
    // bytes are written; the rest of the buffer keeps what the caller put there.
    std::uint32_t Read(void* buffer, std::uint32_t length, std::uint32_t* received) {
        const ScriptedRead read = m_next < m_reads.size() ? m_reads[m_next] : ScriptedRead{};
        ++m_next;
        *received = static_cast<std::uint32_t>(std::min<std::size_t>(read.bytes.size(), length));
        std::copy_n(read.bytes.begin(), *received, static_cast<char*>(buffer));
        return read.status;
    }

    const std::vector<std::string>& Commands() const { return m_commands; }

private:
    std::vector<ScriptedRead> m_reads;
    std::size_t m_next = 0;
    std::vector<std::string> m_commands;
};

struct IdentifyCase {
    const char* name;
    std::vector<ScriptedRead> reads;
    IdentifyVerdict verdict;
    // How many times the command must have been sent: 2 means the first answer led to another try.
    std::size_t commands;
};

// GoogleTest finds this by the argument's type and prints the name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const IdentifyCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class IdentifyTable : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyTable, JudgesTheAnswerAndAsksAgainOnlyAfterNothingOrAnIoError) {
    ScriptedDevice device(GetParam().reads);
    const IdentifyOutcome outcome = ExchangeIdentify<kIoError>(device);
    EXPECT_EQ(outcome.verdict, GetParam().verdict);
    ASSERT_EQ(device.Commands().size(), GetParam().commands);
    for (const std::string& command : device.Commands()) {
        EXPECT_EQ(command, AsText(CMD_IDENTIFY));
    }
}

// The first answer needs seven letters of the name, an answer after silence only four, and either
// may have one stray byte in front. Six letters at first are refused without asking again, while
// an empty read followed by "Tesk" is accepted after two commands.
INSTANTIATE_TEST_SUITE_P(
    Answers, IdentifyTable,
    ::testing::Values(
        IdentifyCase{"WholeName", {{"TeskVarnol\r"}}, IdentifyVerdict::Named, 1},
        IdentifyCase{"NameAfterOneByte", {{"\nTeskVarnol\r"}}, IdentifyVerdict::Named, 1},
        IdentifyCase{"SevenLettersSuffice", {{"TeskVar"}}, IdentifyVerdict::Named, 1},
        IdentifyCase{"SixLettersAtFirstDoNot", {{"TeskVa"}}, IdentifyVerdict::NotNamed, 1},
        IdentifyCase{"OtherDevice", {{"Multimeter 2000"}}, IdentifyVerdict::NotNamed, 1},
        IdentifyCase{"NothingThenFourLetters", {{""}, {"Tesk"}}, IdentifyVerdict::Named, 2},
        IdentifyCase{"NothingThenFiveAfterOneByte", {{""}, {" TeskV"}}, IdentifyVerdict::Named, 2},
        IdentifyCase{"NothingThenThreeLetters", {{""}, {"Tes"}}, IdentifyVerdict::NoResponse, 2},
        IdentifyCase{"NothingTwice", {{""}, {""}}, IdentifyVerdict::NoResponse, 2},
        IdentifyCase{"IoErrorDiscardsAWholeName",
                     {{"TeskVarnol\r", kIoError}, {""}},
                     IdentifyVerdict::NoResponse,
                     2}),
    [](const auto& info) { return std::string(info.param.name); });

// The device writes only ten bytes here, so the blanks after the name come from the exchange and
// not from the read.
TEST(IdentifyAnswer, KeepsTheBytesOfTheReadThatDecided) {
    ScriptedDevice device({{""}, {"TeskVarnol"}});
    const IdentifyOutcome outcome = ExchangeIdentify<kIoError>(device);
    EXPECT_EQ(std::string(outcome.answer.begin(), outcome.answer.end()), "TeskVarnol          ");
}

} // namespace

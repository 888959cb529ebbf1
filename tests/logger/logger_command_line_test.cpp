/*
 * Runs the built logger as a child process and checks what it prints and its exit status, then
 * holds the help text and the manual page against the option table the parser works from. The help
 * is compared both ways: each option in the table must be shown, and each option shown must be
 * known to the parser. The manual page is checked only for a tag per option.
 */
#include "logger/options.h"

#include <QProcess>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

// What the logger says of itself: --help and --version, as a user runs them.

namespace {

struct Said {
    int status;
    std::string out;
    std::string err;
};

Said RunLogger(const QStringList& arguments) {
    QProcess logger;
    logger.start(LOGGER_PATH, arguments);
    // A run that has not ended within 10 s fails the test, but an EXPECT does not leave the
    // function, so the caller still gets whatever was printed.
    EXPECT_TRUE(logger.waitForFinished(10000));
    return {logger.exitCode(), logger.readAllStandardOutput().toStdString(),
            logger.readAllStandardError().toStdString()};
}

// An option as --help shows it at the start of a line of its own, GNU style:
// "  -h, --help" or "      --data-dir DIR".
struct Shown {
    // Empty when the option has no short form, as value is when it takes none.
    std::string shortName;
    std::string value;
    bool operator==(const Shown&) const = default;
};

std::map<std::string, Shown> OptionsShown(const std::string& help) {
    std::map<std::string, Shown> shown;
    // The groups are the short letter, the long name and the value's name. "      --data-dir DIR"
    // gives "", "data-dir" and "DIR". A value follows after one space and the description after
    // two, so the first word of a description is not taken for a value.
    const std::regex line(R"(^  (?:-(.), |    )--([a-z-]+)(?: (\S+))?(?:  |$))");
    std::istringstream lines(help);
    for (std::string text; std::getline(lines, text);) {
        std::smatch option;
        if (std::regex_search(text, option, line)) {
            // Keyed by the long name, which the regex requires, so a line with no long option adds
            // nothing.
            shown[option[2].str()] = Shown{option[1].str(), option[3].str()};
        }
    }
    return shown;
}

TEST(LoggerCommandLine, HelpShowsEveryOptionTheParserTakesOnALineOfItsOwn) {
    const Said said = RunLogger({"--help"});
    EXPECT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(said.err, "");
    EXPECT_TRUE(said.out.starts_with(UsageText())) << said.out;
    std::istringstream lines(said.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80U) << line;
    }
    const std::map<std::string, Shown> shown = OptionsShown(said.out);
    for (const LoggerOption& option : LoggerOptions()) {
        const auto found = shown.find(option.name);
        ASSERT_NE(found, shown.end()) << "--" << option.name << " is not shown:\n" << said.out;
        // Zero in the table means no short form and must compare equal to the empty group of the
        // regex.
        const std::string shortName = option.shortName != 0 ? std::string(1, option.shortName) : "";
        EXPECT_EQ(found->second, (Shown{shortName, std::string(option.value)})) << option.name;
    }
    // And nothing shown that the parser would not take.
    for (const auto& [name, option] : shown) {
        std::vector<std::string> arguments{"teskvarnol-logger", "--" + name};
        if (!option.value.empty()) {
            // Any value will do: "1" may be refused for this option, but that gives another
            // message than "unknown option".
            arguments.push_back("1");
        }
        // These pointers lead into the strings of arguments, which must not change while argv is
        // in use.
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        std::string why;
        // Only the reason matters here, so the result is not looked at.
        ParseOptions(static_cast<int>(argv.size()), argv.data(), why);
        EXPECT_FALSE(why.starts_with("unknown option")) << name << ": " << why;
    }
}

TEST(LoggerCommandLine, VersionSaysTheProgramAndItsVersion) {
    const Said said = RunLogger({"--version"});
    EXPECT_EQ(said.status, 0) << said.err;
    // PROGRAM_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(said.out, "teskvarnol-logger " PROGRAM_VERSION "\n");
    EXPECT_EQ(said.err, "");
}

TEST(LoggerCommandLine, AnUnknownOptionEndsWithTheUsageAndTheWayToTheHelp) {
    const Said said = RunLogger({"--bogus"});
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.out, "");
    EXPECT_EQ(said.err, "teskvarnol-logger: unknown option: --bogus\n" + UsageText() +
                            "Try 'teskvarnol-logger --help' for more information.\n");
}

// The manual page describes every option under a tag of its own.
TEST(LoggerCommandLine, TheManualPageDescribesEveryOption) {
    std::ifstream page(LOGGER_MANUAL_PAGE);
    ASSERT_TRUE(page) << LOGGER_MANUAL_PAGE;
    std::vector<std::string> tags;
    bool tagFollows = false;
    for (std::string line; std::getline(page, line);) {
        if (tagFollows) {
            // The added space guarantees a character after an option that ends the line, which the
            // check below reads.
            tags.push_back(line + " ");
        }
        // In roff, .TP takes the next line as the tag, so the flag is set after the current line
        // has been handled.
        tagFollows = line == ".TP";
    }
    for (const LoggerOption& option : LoggerOptions()) {
        // As roff writes it: every hyphen escaped.
        std::string written = "\\-\\-";
        for (const char c : std::string_view(option.name)) {
            written += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_TRUE(std::any_of(tags.begin(), tags.end(),
                                [&](const std::string& tag) {
                                    // The character after the name must not carry it on: a tag
                                    // \-\-data\-dir does not count for an option named data,
                                    // because a backslash follows.
                                    const std::size_t at = tag.find(written);
                                    return at != std::string::npos &&
                                           !std::isalnum(static_cast<unsigned char>(
                                               tag[at + written.size()])) &&
                                           tag[at + written.size()] != '\\';
                                }))
            << written << " has no tag of its own";
    }
}

} // namespace

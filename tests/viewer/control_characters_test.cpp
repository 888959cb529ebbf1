#include "commands/run_command.h"
#include "viewer/viewer_window.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Control characters in a line, C0 and C1, bare or in UTF-8, as an escape
// sequence that would clear the terminal or set its title: shown as '?', on
// standard error and in the window's list.
TEST(Problems, ShowNoControlCharacter) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("U_data.txt").toStdString();
    std::ofstream(path, std::ios::binary)
        << "Time       t(C)        R(ohm)\r\r\n\x1b]0;owned\x07 \x9b"
           "2J \xc2\x9b"
           "31m caf\xc3\xa9\r\n";
    const std::string shown = "?]0;owned? ?2J ?31m caf\xc3\xa9";
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        RunCommand(ParseArguments(std::vector<std::string>{"--summary", path}, kViewerProgram),
                   kViewerProgram, out, err),
        0);
    EXPECT_EQ(err.str(), path + ":2: unknown line: " + shown + "\n");
    ViewerWindow window;
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.Open(path);
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(window.Problems()->count(), 1);
    EXPECT_EQ(window.Problems()->item(0)->text(),
              "line 2: unknown line: " +
                  QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
}

} // namespace

// Past the rows a sheet holds, the workbook goes on in further sheets, each with
// its titles, and no reading is left out.

#include "recording/workbook_export.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// Of each sheet of a workbook, in order: its name, its rows, the number in the
// first cell of its last row.
constexpr const char* kSheetRows = R"py(
import re, sys, zipfile
book = zipfile.ZipFile(sys.argv[1])
names = re.findall(r'<sheet name="([^"]+)"', book.read("xl/workbook.xml").decode())
for number, name in enumerate(names, 1):
    rows, last = 0, b""
    with book.open("xl/worksheets/sheet%d.xml" % number) as sheet:
        for piece in iter(lambda: sheet.read(1 << 20), b""):
            # A row's tag across two pieces counted once.
            rows += (last[-4:] + piece).count(b"<row ")
            last = (last + piece)[-4096:]
    first = re.findall(rb"<row [^>]*><c [^>]*><v>([^<]*)</v>", last)
    print(name, rows, first[-1].decode() if first else "-")
)py";

TEST(WorkbookSheets, GoOnPastTheRowsOfASheet) {
    QTemporaryDir folder;
    const std::string file = folder.filePath("U_data.txt").toStdString();
    // One recording a reading a second, then a second recording of three.
    const std::size_t first = kRowsOfASheet + 5;
    {
        std::ofstream out(file, std::ios::binary);
        out << "Time       t(C)        R(ohm)\r\r\n";
        for (std::size_t second = 0; second < first; ++second) {
            const std::size_t ofDay = second % 86400;
            char line[64];
            std::snprintf(line, sizeof line, "%02zu:%02zu:%02zu +25.000    +1100.000\r\n",
                          ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
            out << line;
        }
        out << "end recording\r\r\nTime       t(C)        R(ohm)\r\r\n"
               "08:00:00 +1.000     +2.000   \r\n08:00:01 +1.000     +2.000   \r\n"
               "08:00:02 +1.000     +2.000   \r\n";
    }
    QProcess tool;
    tool.start(RECORDINGS_PATH,
               {"--xlsx", folder.filePath("big.xlsx"), folder.filePath("U_data.txt")});
    ASSERT_TRUE(tool.waitForFinished(600000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QProcess python;
    python.start("/usr/bin/python3", {"-c", kSheetRows, folder.filePath("big.xlsx")});
    ASSERT_TRUE(python.waitForFinished(600000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Titles and 1,048,575 readings, then the titles and the 6 + 3 readings left.
    EXPECT_EQ(python.readAllStandardOutput().toStdString(), "Readings 1048576 1\nReadings 2 10 2\n");
}

} // namespace

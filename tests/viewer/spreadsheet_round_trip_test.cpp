// The spreadsheet form of the export, written under a German locale and opened
// by LibreOffice as a German user's would be: its values come back as numbers,
// its timestamps as dates with their milliseconds, not as text.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One export to try: the recording's name and bytes, the viewer's extra options, and the cells
// expected back.
struct RoundTripCase {
    const char* name;
    const char* fileName;
    std::string bytes;
    QStringList options;
    // Of each row after the titles, each cell as LibreOffice typed it: "type value".
    std::vector<std::vector<std::string>> rows;
};

// Found by GoogleTest through the argument's type, so a failure names the case instead of printing
// its contents.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

// The typed cells of each row of the first table of a flat OpenDocument
// spreadsheet that has any.
std::vector<std::vector<std::string>> CellsOf(QIODevice& document) {
    QXmlStreamReader xml(&document);
    std::vector<std::vector<std::string>> rows;
    bool inTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Ends at the close of the first table, so later tables add nothing.
        if (xml.isEndElement() && xml.qualifiedName() == u"table:table") {
            break;
        }
        if (!xml.isStartElement()) {
            continue;
        }
        // Once set it stays set, so rows count from the start of the table on.
        inTable = inTable || xml.qualifiedName() == u"table:table";
        if (inTable && xml.qualifiedName() == u"table:table-row") {
            // Opens an empty row, and the cells that follow go to the last one opened.
            rows.emplace_back();
        } else if (!rows.empty() && xml.qualifiedName() == u"table:table-cell") {
            // The type decides which attribute holds the value. Text has none of the three, so it
            // comes out as "string " with nothing after it, and a number or date taken as text
            // cannot match the expected cell. Cells without a type are empty and are left out.
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString type = attributes.value("office:value-type").toString();
            const QString value = attributes
                                      .value(type == u"date"   ? "office:date-value"
                                             : type == u"time" ? "office:time-value"
                                                               : "office:value")
                                      .toString();
            if (!type.isEmpty()) {
                rows.back().push_back((type + ' ' + value).toStdString());
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Rows that held nothing but empty cells are dropped, so the result holds rows with content
    // alone.
    std::erase_if(rows, [](const std::vector<std::string>& row) { return row.empty(); });
    return rows;
}

class SpreadsheetRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SpreadsheetRoundTrip, LibreOfficeReadsTheNumbersAndDates) {
    const RoundTripCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::ofstream(folder.filePath(c.fileName).toStdString(), std::ios::binary) << c.bytes;
    // Starts from the system's environment so that the programs still find what they need. LC_ALL
    // overrides the other locale settings, and the fixed zone makes the expected epoch values the
    // same on any machine.
    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    german.insert("LC_ALL", "de_DE.UTF-8");
    german.insert("TZ", "Europe/Berlin");

    QProcess viewer;
    viewer.setProcessEnvironment(german);
    // Both programs run in the temporary folder, so the bare file names given to them meet there.
    viewer.setWorkingDirectory(folder.path());
    viewer.start(VIEWER_PATH, QStringList{"--csv", "export.csv", "--spreadsheet"} + c.options +
                                  QStringList{c.fileName});
    ASSERT_TRUE(viewer.waitForFinished(20000));
    ASSERT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();

    // As a German user opens it: semicolons, double quotes, UTF-8, from the first
    // line, the German locale's number and date forms.
    QProcess office;
    office.setProcessEnvironment(german);
    office.setWorkingDirectory(folder.path());
    // A profile of its own keeps the user's settings and a LibreOffice already running out of the
    // test. The empty field in the filter leaves the column types to LibreOffice's own detection,
    // which is what is tested.
    office.start("soffice",
                 {"-env:UserInstallation=file://" + folder.filePath("profile"), "--headless",
                  "--infilter=CSV:59,34,76,1,,1031", "--convert-to", "fods", "export.csv"});
    // Waiting for the start separately tells a missing program from a conversion that fails.
    ASSERT_TRUE(office.waitForStarted(10000))
        << "soffice: " << office.errorString().toStdString()
        << " (LibreOffice Calc, Debian's libreoffice-calc-nogui)";
    ASSERT_TRUE(office.waitForFinished(180000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();

    QFile document(folder.filePath("export.fods"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly)) << office.readAllStandardOutput().toStdString()
                                                    << office.readAllStandardError().toStdString();
    std::vector<std::vector<std::string>> rows = CellsOf(document);
    ASSERT_FALSE(rows.empty());
    // The first row holds the eight column titles. It is checked for its width and removed, so
    // that the rest lines up with the expected rows.
    EXPECT_EQ(rows.front().size(), 8U);
    rows.erase(rows.begin());
    EXPECT_EQ(rows, c.rows);
}

const std::string kReaderHeader = "Time       t(C)        R(ohm)\r\r\n";

// Fahrenheit follows from Celsius: 4.017 * 1.8 + 32 = 39.2306, shown as 39.231, and -12.5 gives
// 9.5. The reader's file has times but no date or zone, so --date gives the day and the Berlin
// zone the hour: 08:00 there is 07:00 UTC in December, 1797404400000 ms. The logger's rows bring
// their own date and offset, and 07:40 at +01:00 is 20 minutes earlier, 1797403200000. Its second
// row, 200 ms on, must keep the fraction in all four time columns.
INSTANTIATE_TEST_SUITE_P(
    Exports, SpreadsheetRoundTrip,
    ::testing::Values(
        RoundTripCase{"AReaderFileWithItsDate",
                      "U_data.txt",
                      kReaderHeader + "08:00:00 +4.017     +1015.465\r\n"
                                      "08:00:01 -12.500    +999.125 \r\nend recording\r\r\n",
                      {"--date", "2026-12-16"},
                      {{"float 1", "time PT08H00M00S", "float 0", "float 4.017", "float 39.231",
                        "float 1015.465", "date 2026-12-16T08:00:00", "float 1797404400000"},
                       {"float 1", "time PT08H00M01S", "float 1", "float -12.5", "float 9.5",
                        "float 999.125", "date 2026-12-16T08:00:01", "float 1797404401000"}}},
        RoundTripCase{"TheLoggersDayAFifthOfASecondApart",
                      "teskvarnol-2026-12-16.csv",
                      "time,celsius,ohms\r\n2026-12-16T07:40:00.000+01:00,4.017,1015.465\r\n"
                      "2026-12-16T07:40:00.200+01:00,-12.500,999.125\r\n",
                      {},
                      {{"float 1", "time PT07H40M00S", "float 0", "float 4.017", "float 39.231",
                        "float 1015.465", "date 2026-12-16T07:40:00", "float 1797403200000"},
                       {"float 1", "time PT07H40M00.2S", "float 0.2", "float -12.5", "float 9.5",
                        "float 999.125", "date 2026-12-16T07:40:00.2", "float 1797403200200"}}}),
    [](const auto& info) { return info.param.name; });

} // namespace

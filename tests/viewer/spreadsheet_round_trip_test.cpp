// What a spreadsheet user ends up with, opened by LibreOffice Calc as it opens
// files unless told otherwise, under a German and an English locale: the CSV for
// spreadsheets (Calc's text import with its default separators, comma,
// semicolon and tab all on, and the numbers of the locale) and the workbook
// (.xlsx). Every cell is read back: each value a number, each time of day a
// time, each timestamp a date and time with its milliseconds.

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Source {
    const char* name;
    // Files by name; FILE is the first, or the folder when there are several.
    std::vector<std::pair<std::string, std::string>> files;
    QStringList options;
    // Of each row after the titles, each cell as the workbook has it: "type value".
    std::vector<std::string> rows;
};

struct Locale {
    const char* name;
    const char* locale;
};

enum class Form { SpreadsheetCsv, Workbook };

using RoundTrip = std::tuple<Source, Locale, Form>;

const std::string kTitles =
    "text recording\ttext time_of_day\ttext elapsed_s\ttext celsius\ttext fahrenheit\t"
    "text ohms\ttext timestamp\ttext unix_ms";

QProcessEnvironment In(const Locale& locale) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", locale.locale);
    environment.insert("TZ", "Europe/Berlin");
    return environment;
}

// Runs program in folder, to its end; its standard output, or a failure.
::testing::AssertionResult RunIn(const QString& program, const QStringList& arguments,
                                 const QString& folder, const Locale& locale,
                                 std::string* output = nullptr) {
    QProcess process;
    process.setProcessEnvironment(In(locale));
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return ::testing::AssertionFailure()
               << program.toStdString() << ": " << process.errorString().toStdString();
    }
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        return ::testing::AssertionFailure()
               << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
               << process.readAllStandardError().toStdString();
    }
    if (output != nullptr) {
        *output = process.readAllStandardOutput().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The rows of the workbook, each "SHEET<TAB>cell<TAB>...", as workbook_cells.py
// prints them.
std::vector<std::string> Cells(const QString& workbook, const QString& folder,
                               const Locale& locale) {
    std::string printed;
    EXPECT_TRUE(RunIn("/usr/bin/python3", {WORKBOOK_CELLS, workbook}, folder, locale, &printed))
        << "(python3-openpyxl reads the workbook)";
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < printed.size();) {
        const std::size_t end = printed.find('\n', at);
        rows.push_back(printed.substr(at, end - at));
        at = end == std::string::npos ? printed.size() : end + 1;
    }
    return rows;
}

// Opened and saved again by Calc: what it made of the file.
QString ThroughCalc(const QString& file, const QString& folder, const Locale& locale,
                    const QStringList& import) {
    const QStringList arguments =
        QStringList{"-env:UserInstallation=file://" + folder + "/profile", "--headless"} + import +
        QStringList{"--convert-to", "xlsx", "--outdir", folder + "/calc", file};
    EXPECT_TRUE(RunIn("soffice", arguments, folder, locale))
        << "(LibreOffice Calc, Debian's libreoffice-calc-nogui)";
    return folder + "/calc/" + QFileInfo(file).completeBaseName() + ".xlsx";
}

void PrintTo(const RoundTrip& trip, std::ostream* os) {
    *os << std::get<0>(trip).name << " " << std::get<1>(trip).name;
}

class SpreadsheetRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SpreadsheetRoundTrip, CalcReadsEveryCellAsItIs) {
    const auto& [source, locale, form] = GetParam();
    // Else the programs would run in the C locale, and prove nothing of this one.
    const locale_t exists = newlocale(LC_ALL_MASK, locale.locale, nullptr);
    ASSERT_NE(exists, locale_t{}) << locale.locale << " is not generated (locale-gen)";
    freelocale(exists);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    for (const auto& [name, bytes] : source.files) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    const std::filesystem::path file = root / source.files.front().first;
    const QString named =
        QString::fromStdString((source.files.size() > 1 ? file.parent_path() : file).native());

    std::vector<std::string> expected{"Readings\t" + kTitles};
    for (const std::string& row : source.rows) {
        expected.push_back("Readings\t" + row);
    }
    if (form == Form::SpreadsheetCsv) {
        ASSERT_TRUE(RunIn(VIEWER_PATH,
                          QStringList{"--csv", "export.csv", "--spreadsheet"} + source.options +
                              QStringList{named},
                          folder.path(), locale));
        // The text import's own defaults: its separators, double quotes, UTF-8,
        // from the first line, the locale's language.
        const QString calc = ThroughCalc(folder.filePath("export.csv"), folder.path(), locale,
                                         {"--infilter=CSV:44/59/9,34,76,1"});
        // Calc names the sheet after the file.
        for (std::string& row : expected) {
            row.replace(0, row.find('\t'), "export");
        }
        const std::vector<std::string> cells = Cells(calc, folder.path(), locale);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(std::vector(cells.begin() + 1, cells.end()), expected);
        return;
    }
    ASSERT_TRUE(RunIn(RECORDINGS_PATH,
                      QStringList{"--xlsx", "export.xlsx"} + source.options + QStringList{named},
                      folder.path(), locale));
    // Calc, without a window, keeps no view of the sheet, and so no frozen row.
    std::vector<std::string> saved{"Readings\tfrozen None"};
    saved.insert(saved.end(), expected.begin(), expected.end());
    EXPECT_EQ(Cells(ThroughCalc(folder.filePath("export.xlsx"), folder.path(), locale, {}),
                    folder.path(), locale),
              saved);
    expected.insert(expected.begin(), "Readings\tfrozen A2");
    EXPECT_EQ(Cells(folder.filePath("export.xlsx"), folder.path(), locale), expected);
}

const std::string kReaderHeader = "Time       t(C)        R(ohm)\r\r\n";
const std::string kDayHeader = "time,celsius,ohms\r\n";

const Source kSources[] = {
    {"AReaderFileWithItsDate",
     {{"U_data.txt", kReaderHeader + "08:00:00 +4.017     +1015.465\r\n"
                                     "08:00:01 -12.500    +999.125 \r\nend recording\r\r\n"}},
     {"--date", "2026-12-16"},
     {"number 1\ttime 08:00:00.000\tnumber 0\tnumber 4.017\tnumber 39.231\tnumber 1015.465\t"
      "datetime 2026-12-16 08:00:00.000\tnumber 1797404400000",
      "number 1\ttime 08:00:01.000\tnumber 1\tnumber -12.5\tnumber 9.5\tnumber 999.125\t"
      "datetime 2026-12-16 08:00:01.000\tnumber 1797404401000"}},
    {"TheLoggersDayAFifthOfASecondApart",
     {{"teskvarnol-2026-12-16.csv", kDayHeader +
                                        "2026-12-16T07:40:00.000+01:00,22.425,1085.704\r\n"
                                        "2026-12-16T07:40:00.200+01:00,-12.500,999.125\r\n"}},
     {},
     {"number 1\ttime 07:40:00.000\tnumber 0\tnumber 22.425\tnumber 72.365\tnumber 1085.704\t"
      "datetime 2026-12-16 07:40:00.000\tnumber 1797403200000",
      "number 1\ttime 07:40:00.200\tnumber 0.2\tnumber -12.5\tnumber 9.5\tnumber 999.125\t"
      "datetime 2026-12-16 07:40:00.200\tnumber 1797403200200"}},
    {"AFolderOfTheLoggersDays",
     {{"days/teskvarnol-2026-12-16.csv",
       kDayHeader + "2026-12-16T23:59:59.500+01:00,22.000,1085.000\r\n"},
      {"days/teskvarnol-2026-12-17.csv",
       kDayHeader + "2026-12-17T00:00:00.500+01:00,22.001,1085.004\r\n"}},
     {},
     {"number 1\ttime 23:59:59.500\tnumber 0\tnumber 22\tnumber 71.6\tnumber 1085\t"
      "datetime 2026-12-16 23:59:59.500\tnumber 1797461999500",
      "number 2\ttime 00:00:00.500\tnumber 0\tnumber 22.001\tnumber 71.602\tnumber 1085.004\t"
      "datetime 2026-12-17 00:00:00.500\tnumber 1797462000500"}},
};

INSTANTIATE_TEST_SUITE_P(
    Exports, SpreadsheetRoundTrip,
    ::testing::Combine(::testing::ValuesIn(kSources),
                       ::testing::Values(Locale{"German", "de_DE.UTF-8"},
                                         Locale{"English", "en_US.UTF-8"}),
                       ::testing::Values(Form::SpreadsheetCsv, Form::Workbook)),
    [](const ::testing::TestParamInfo<RoundTrip>& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name +
               (std::get<2>(info.param) == Form::SpreadsheetCsv ? "Csv" : "Workbook");
    });

} // namespace

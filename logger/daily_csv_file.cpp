#include "logger/daily_csv_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Three decimals, a point whatever the locale.
void AppendValue(std::string& row, double value) {
    char text[64];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 3);
    row.append(text, result.ptr);
}

std::string Reason(int error, const char* otherwise) {
    return error == 0 ? otherwise : std::strerror(error);
}

constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kNotWhole = "the row did not reach the disk whole";

} // namespace

std::string CsvRow(WallTime time, double celsius, double ohms) {
    std::string row = Rfc3339LocalTime(time);
    row += ',';
    AppendValue(row, celsius);
    row += ',';
    AppendValue(row, ohms);
    row += kDailyCsvLineEnd;
    return row;
}

std::string DailyCsvFile::PathFor(WallTime time) const {
    return (std::filesystem::path(m_folder) / DailyFileName(LocalDate(time))).string();
}

std::optional<std::string> DailyCsvFile::CheckWritable(WallTime now) {
    struct stat folder {};
    if (stat(m_folder.c_str(), &folder) != 0) {
        return m_folder + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(folder.st_mode)) {
        return m_folder + ": " + std::strerror(ENOTDIR);
    }
    std::string why;
    if (!OpenFor(now, why)) {
        return why;
    }
    return std::nullopt;
}

bool DailyCsvFile::OpenFor(WallTime time, std::string& why) {
    const std::string date = LocalDate(time);
    if (m_writer != nullptr && date == m_date) {
        return true;
    }
    m_writer.reset();
    const std::string path = PathFor(time);
    errno = 0;
    std::unique_ptr<DataFileWriter> writer =
        DataFileWriter::Open(path, DataFileWriter::Mode::Append);
    if (writer == nullptr) {
        why = path + ": " + Reason(errno, kNotRegular);
        return false;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size == 0 &&
        !writer->Write(std::string(kDailyCsvHeader) + std::string(kDailyCsvLineEnd))) {
        why = path + ": " + Reason(errno, kNotWhole);
        return false;
    }
    m_writer = std::move(writer);
    m_date = date;
    return true;
}

bool DailyCsvFile::Append(WallTime time, double celsius, double ohms, std::string& why) {
    if (!OpenFor(time, why)) {
        return false;
    }
    errno = 0;
    if (!m_writer->Write(CsvRow(time, celsius, ohms))) {
        why = PathFor(time) + ": " + Reason(errno, kNotWhole);
        // Opened anew at the next row, so a header lost with the file comes back.
        m_writer.reset();
        return false;
    }
    return true;
}

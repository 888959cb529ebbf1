/*
 * Writes readings as CSV rows, each into the file named for the row's local day. Append and
 * CheckWritable both go through OpenFor, which keeps the open writer while the day and the file
 * behind the path stay the same, and otherwise sees to the folder, opens the file and puts the
 * header into an empty one. The new writer is stored only after these steps succeed, so after a
 * failure there is none and the next row tries again from the start.
 */
#include "logger/daily_csv_file.h"

#include "logger/journal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Three decimals, a point whatever the locale.
void AppendValue(std::string& row, double value) {
    char text[64];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 3);
    row.append(text, result.ptr);
}

// Callers clear errno before the work starts; 0 then means no system call gave a reason, and the
// fixed text is used instead.
std::string Reason(int error, const char* otherwise) {
    return error == 0 ? otherwise : std::strerror(error);
}

constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kNotWhole = "the row did not reach the disk whole";

constexpr mode_t kPermissionBits = 07777;

// The mask drops the file type but keeps the set-ID and sticky bits: 0750 prints as "0750", 02775
// as "2775".
std::string OctalMode(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & kPermissionBits));
    return text;
}

// lstat looks at the name itself, so a symbolic link whose target is gone still counts as present.
bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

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
    // This comes before OpenFor, so a missing folder is reported here and not made again.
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
    const std::string path = PathFor(time);
    // On the first row of a new day the date differs, and the old file is left without a warning
    // about what became of it.
    if (m_writer != nullptr && date == m_date) {
        if (m_writer->IsNamedBy(path)) {
            return true;
        }
        SayWhatBecameOf(path);
    }
    m_writer.reset();
    if (!MakeFolderIfRemoved(why)) {
        return false;
    }
    errno = 0;
    std::unique_ptr<DataFileWriter> writer =
        DataFileWriter::Open(path, DataFileWriter::Mode::Append);
    if (writer == nullptr) {
        why = path + ": " + Reason(errno, kNotRegular);
        return false;
    }
    std::error_code error;
    // Size 0 covers a file just created and one that was already there but empty; a file with rows
    // gets no second header.
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size == 0 &&
        !writer->Write(std::string(kDailyCsvHeader) + std::string(kDailyCsvLineEnd))) {
        why = path + ": " + Reason(errno, kNotWhole);
        return false;
    }
    // Taken again at each opening, so a later change of the folder's permissions is kept when it
    // has to be remade.
    struct stat folder {};
    if (stat(m_folder.c_str(), &folder) == 0) {
        m_folderMode = folder.st_mode & kPermissionBits;
    }
    m_writer = std::move(writer);
    m_date = date;
    return true;
}

// A removed folder is said by MakeFolderIfRemoved, which follows.
void DailyCsvFile::SayWhatBecameOf(const std::string& path) const {
    if (!Exists(m_folder)) {
        return;
    }
    Report(Priority::Warning, Exists(path)
                                  ? path + " was replaced by another file; writing to that one"
                                  : path + " was removed; writing to it anew");
}

bool DailyCsvFile::MakeFolderIfRemoved(std::string& why) {
    // No mode is known until a file has been opened, so a folder that was never there is not
    // created.
    if (!m_folderMode || Exists(m_folder)) {
        return true;
    }
    // mkdir() takes the umask off; chmod() does not.
    if (mkdir(m_folder.c_str(), *m_folderMode) != 0 ||
        chmod(m_folder.c_str(), *m_folderMode) != 0) {
        why = m_folder + " (removed; cannot be made again): " + std::strerror(errno);
        return false;
    }
    Report(Priority::Warning, "the data folder " + m_folder +
                                  " was removed; made it again with mode " +
                                  OctalMode(*m_folderMode));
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

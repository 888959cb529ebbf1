#include "logger/daily_csv_file.h"

#include "logger/data_folder.h"
#include "logger/journal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The open file is looked at again after this long: a file removed or
// replaced costs the rows of a second at the most.
constexpr std::chrono::seconds kCheckPeriod{1};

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

constexpr const char* kNotWhole = "the row did not reach the disk whole";

constexpr mode_t kPermissionBits = 07777;

// The mask drops the file type but keeps the set-ID and sticky bits: 0750 prints as "0750", 02775
// as "2775".
std::string OctalMode(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & kPermissionBits));
    return text;
}

std::string Row(const LocalTime& local, double celsius, double ohms) {
    std::string row = Rfc3339LocalTime(local);
    row += ',';
    AppendValue(row, celsius);
    row += ',';
    AppendValue(row, ohms);
    row += kDailyCsvLineEnd;
    return row;
}

} // namespace

std::string CsvRow(WallTime time, double celsius, double ohms) {
    return Row(ToLocalTime(time), celsius, ohms);
}

DailyCsvFile::~DailyCsvFile() {
    if (m_folderDescriptor >= 0) {
        close(m_folderDescriptor);
    }
}

bool DailyCsvFile::FolderStillThere() const {
    struct stat named {};
    return lstat(m_folder.c_str(), &named) == 0 && named.st_dev == m_folderDevice &&
           named.st_ino == m_folderInode;
}

// The folder by its name, never through a link at its name; made when it is
// missing.
bool DailyCsvFile::OpenFolder(std::string& why) {
    if (m_folderDescriptor >= 0) {
        if (FolderStillThere()) {
            return true;
        }
        close(m_folderDescriptor);
        m_folderDescriptor = -1;
    }
    if (!MakeFolderIfRemoved(why)) {
        return false;
    }
    const int descriptor = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        // A link at the folder's name is ELOOP, or ENOTDIR with O_DIRECTORY.
        why = m_folder + ": " +
              (errno == ELOOP ? std::string("a symbolic link stands there, not a folder")
                              : std::string(std::strerror(errno)));
        if (descriptor >= 0) {
            close(descriptor);
        }
        return false;
    }
    m_folderDescriptor = descriptor;
    m_folderDevice = status.st_dev;
    m_folderInode = status.st_ino;
    m_folderMode = status.st_mode & kPermissionBits;
    return true;
}

// Made as its parent's at first, and again with the mode it had once it was
// opened and then removed.
bool DailyCsvFile::MakeFolderIfRemoved(std::string& why) {
    struct stat status {};
    if (lstat(m_folder.c_str(), &status) == 0) {
        return true;
    }
    if (!m_folderMode) {
        if (auto unmade = MakeFolderLikeItsParent(m_folder)) {
            why = *unmade;
            return false;
        }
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

bool DailyCsvFile::Ready(WallTime time, const LocalTime& local, std::string& why) {
    const bool sameDay =
        local.fields.tm_year == m_year && local.fields.tm_yday == m_dayOfYear && !m_name.empty();
    if (m_writer != nullptr && sameDay && time >= m_checkedAt &&
        time - m_checkedAt < kCheckPeriod) {
        return true;
    }
    Change change = Change::None;
    if (m_writer != nullptr && sameDay) {
        m_checkedAt = time;
        if (FolderStillThere() && m_writer->IsNamedIn(m_folderDescriptor, m_name)) {
            return true;
        }
        // A removed folder is said when it is made again.
        struct stat named {};
        if (FolderStillThere()) {
            change = fstatat(m_folderDescriptor, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
                         ? Change::Replaced
                         : Change::Removed;
        }
    }
    m_writer.reset();
    if (!sameDay) {
        m_year = local.fields.tm_year;
        m_dayOfYear = local.fields.tm_yday;
        m_name = DailyFileName(LocalDate(local));
        m_path = m_folder + "/" + m_name;
    }
    return Open(time, change, why);
}

bool DailyCsvFile::Open(WallTime time, Change change, std::string& why) {
    if (!OpenFolder(why)) {
        return false;
    }
    bool created = false;
    std::string refused;
    std::unique_ptr<DataFileWriter> writer =
        DataFileWriter::OpenOwnFile(m_folderDescriptor, m_name, created, refused);
    if (writer == nullptr) {
        why = m_path + ": " + refused;
        return false;
    }
    errno = 0;
    if ((created || writer->Size() == 0) &&
        !writer->Write(std::string(kDailyCsvHeader) + std::string(kDailyCsvLineEnd))) {
        why = m_path + ": " + Reason(errno, kNotWhole);
        return false;
    }
    if (change == Change::Replaced) {
        Report(Priority::Warning, m_path + " was replaced by another file; writing to that one");
    } else if (change == Change::Removed) {
        Report(Priority::Warning, m_path + " was removed; writing to it anew");
    }
    m_writer = std::move(writer);
    m_checkedAt = time;
    return true;
}

bool DailyCsvFile::Append(WallTime time, double celsius, double ohms, std::string& why) {
    const LocalTime local = ToLocalTime(time);
    if (!Ready(time, local, why)) {
        return false;
    }
    errno = 0;
    if (!m_writer->Write(Row(local, celsius, ohms))) {
        why = m_path + ": " + Reason(errno, kNotWhole);
        // Opened anew at the next row, so a header lost with the file comes back.
        m_writer.reset();
        return false;
    }
    return true;
}

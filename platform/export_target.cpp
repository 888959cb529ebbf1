#include "platform/export_target.h"

#include "platform/descriptor_stream.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Random names tried for a temporary file, should each be taken already.
constexpr int kTriesOfTemporaryNames = 100;

ExportResult Failed(std::string* reason, const std::string& why) {
    if (reason != nullptr) {
        *reason = why;
    }
    return ExportResult::Failed;
}

ExportResult FailedBySystem(std::string* reason) {
    return Failed(reason, LastSystemError());
}

ExportResult WriteOpened(DescriptorStream& out, const ExportWriter& write, std::string* reason) {
    const ExportResult written = write(out);
    if (written == ExportResult::Failed && out.Cancelled()) {
        return ExportResult::Cancelled;
    }
    // A writer that failed of itself has said why.
    return written == ExportResult::Failed && !out.Reason().empty() ? Failed(reason, out.Reason())
                                                                    : written;
}

// A device or a FIFO, written as it is. With wait, a FIFO is opened without
// blocking, which fails while no one reads it.
ExportResult WriteThrough(const std::filesystem::path& target, std::filesystem::file_type type,
                          const ExportWriter& write, std::string* reason,
                          const WaitForTarget& wait) {
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (wait ? O_NONBLOCK : 0);
    int descriptor = ::open(target.c_str(), flags);
    while (descriptor < 0 && errno == ENXIO && type == std::filesystem::file_type::fifo && wait) {
        if (!wait()) {
            return ExportResult::Cancelled;
        }
        descriptor = ::open(target.c_str(), flags);
    }
    if (descriptor < 0) {
        return FailedBySystem(reason);
    }
    DescriptorStream out(descriptor, DescriptorStream::Ownership::Close, wait);
    return WriteOpened(out, write, reason);
}

std::string RandomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    return std::to_string(generator());
}

// A file beside target, hidden, that no other has: made with the permissions
// the umask leaves, or with those of the file it is to replace.
int OpenTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    struct stat old {};
    const bool replaces = ::stat(target.c_str(), &old) == 0;
    for (int attempt = 0; attempt < kTriesOfTemporaryNames; ++attempt) {
        temporary = target;
        temporary.replace_filename("." + target.filename().native() + "." + RandomName());
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 && replaces) {
            ::fchmod(descriptor, old.st_mode & 07777);
        }
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

// Written to a temporary file that takes the place of target only once it is
// whole and on the disk, and with it the folder's entry.
ExportResult Replace(const std::filesystem::path& target, const ExportWriter& write,
                     std::string* reason) {
    // A link is followed: the file it names is replaced, the link stays.
    std::filesystem::path file = target;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path named = std::filesystem::weakly_canonical(target, error);
        if (!error) {
            file = std::move(named);
        }
    }
    std::filesystem::path temporary;
    const int descriptor = OpenTemporaryBeside(file, temporary);
    if (descriptor < 0) {
        return FailedBySystem(reason);
    }
    DescriptorStream out(descriptor, DescriptorStream::Ownership::Close);
    ExportResult written = WriteOpened(out, write, reason);
    if (written == ExportResult::Written && !out.SyncAndClose()) {
        written = Failed(reason, out.Reason());
    }
    if (written == ExportResult::Written && ::rename(temporary.c_str(), file.c_str()) != 0) {
        written = FailedBySystem(reason);
    }
    if (written != ExportResult::Written) {
        ::unlink(temporary.c_str());
        return written;
    }
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int entries = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entries >= 0) {
        ::fsync(entries);
        ::close(entries);
    }
    return ExportResult::Written;
}

} // namespace

ExportResult WriteExportTarget(const std::filesystem::path& target, const ExportWriter& write,
                               std::string* reason, const WaitForTarget& wait) {
    // Past a size limit (a user's ulimit -f) the kernel would end the program
    // with SIGXFSZ before the export could fail and take its temporary file away.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(target, error).type();
    if (type == std::filesystem::file_type::block) {
        // A disk, written over by a CSV as root: never what was meant.
        return Failed(reason, "a disk (block device) is not written to");
    }
    // Only a regular file, or none yet, is replaced; a file renamed over a
    // device or a FIFO would take its place.
    if (type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::not_found) {
        return WriteThrough(target, type, write, reason, wait);
    }
    return Replace(target, write, reason);
}

ExportResult WriteStandardOutput(const ExportWriter& write, std::string* reason) {
    std::signal(SIGXFSZ, SIG_IGN);
    DescriptorStream out(STDOUT_FILENO, DescriptorStream::Ownership::Keep);
    return WriteOpened(out, write, reason);
}

PrivateFolder::PrivateFolder(const std::filesystem::path& parent, std::string* reason) {
    std::error_code error;
    const std::filesystem::path base =
        parent.empty() ? std::filesystem::temp_directory_path(error) : parent;
    for (int attempt = 0; !error && attempt < kTriesOfTemporaryNames; ++attempt) {
        const std::filesystem::path folder = base / (".teskvarnol-" + RandomName());
        if (::mkdir(folder.c_str(), 0700) == 0) {
            m_path = folder;
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    if (reason != nullptr) {
        *reason = error ? error.message() : LastSystemError();
    }
}

PrivateFolder::~PrivateFolder() {
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

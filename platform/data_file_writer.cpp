#include "platform/data_file_writer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool g_skipDataSync = false;

constexpr mode_t kReadWriteForAll = 0666;
// Without O_NONBLOCK, a FIFO with no reader would hold the program in open().
// Always O_APPEND, an emptied file too: a write taken back then leaves no hole
// before the next one.
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;

bool IsRegularFile(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// A new file's name is only durable once its folder is synced.
void SyncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

void CloseKeepingErrno(int descriptor) {
    const int reason = errno;
    close(descriptor);
    errno = reason;
}

// Opens an existing file, or creates it and syncs its folder.
int OpenOrCreate(const std::string& path, int flags) {
    const int descriptor = open(path.c_str(), flags | O_CREAT | O_EXCL, kReadWriteForAll);
    if (descriptor >= 0) {
        SyncFolderOf(path);
        return descriptor;
    }
    if (errno != EEXIST) {
        return -1;
    }
    const int existing = open(path.c_str(), flags);
    // A symbolic link to a file not there yet: the file is made where it points.
    return existing < 0 && errno == ENOENT ? open(path.c_str(), flags | O_CREAT, kReadWriteForAll)
                                           : existing;
}

// What stands at a name that is not a file of the program's own; empty for one
// that is.
std::string NotOwnFile(const struct stat& status) {
    if (S_ISLNK(status.st_mode)) {
        return "a symbolic link";
    }
    if (S_ISDIR(status.st_mode)) {
        return "a folder";
    }
    if (S_ISFIFO(status.st_mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return "a device";
    }
    if (S_ISSOCK(status.st_mode)) {
        return "a socket";
    }
    if (!S_ISREG(status.st_mode)) {
        return "not a regular file";
    }
    if (status.st_nlink != 1) {
        return "a file with " + std::to_string(status.st_nlink) + " links (a hard link)";
    }
    if (status.st_uid != geteuid()) {
        return "a file of another user (uid " + std::to_string(status.st_uid) + ")";
    }
    return {};
}

std::string Refusal(const std::string& what) {
    return what + " stands there; only a regular file with one link, owned by the logger's "
                  "user, is written to";
}

constexpr int kOwnFileFlags = kOpenFlags | O_NOFOLLOW | O_NOCTTY;
// A name that changes between the look and the open is looked at again, this
// often at the most.
constexpr int kOwnFileAttempts = 3;

} // namespace

std::unique_ptr<DataFileWriter> DataFileWriter::OpenOwnFile(int folder, const std::string& name,
                                                            bool& created, std::string& why) {
    std::signal(SIGXFSZ, SIG_IGN);
    created = false;
    for (int attempt = 0; attempt < kOwnFileAttempts; ++attempt) {
        struct stat named {};
        if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                why = std::strerror(errno);
                return nullptr;
            }
            const int descriptor =
                openat(folder, name.c_str(), kOwnFileFlags | O_CREAT | O_EXCL, kReadWriteForAll);
            if (descriptor < 0 && errno == EEXIST) {
                continue;
            }
            if (descriptor < 0) {
                why = std::strerror(errno);
                return nullptr;
            }
            fsync(folder);
            created = true;
            fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            return std::unique_ptr<DataFileWriter>(new DataFileWriter(descriptor));
        }
        // Looked at before it is opened: opening a device or a FIFO may act.
        if (const std::string what = NotOwnFile(named); !what.empty()) {
            why = Refusal(what);
            return nullptr;
        }
        const int descriptor = openat(folder, name.c_str(), kOwnFileFlags);
        if (descriptor < 0 && (errno == ENOENT || errno == ELOOP)) {
            continue;
        }
        if (descriptor < 0) {
            why = std::strerror(errno);
            return nullptr;
        }
        struct stat opened {};
        if (fstat(descriptor, &opened) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino) {
            close(descriptor);
            continue;
        }
        if (const std::string what = NotOwnFile(opened); !what.empty()) {
            close(descriptor);
            why = Refusal(what);
            return nullptr;
        }
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        return std::unique_ptr<DataFileWriter>(new DataFileWriter(descriptor));
    }
    why = "changes while it is being opened";
    return nullptr;
}

std::unique_ptr<DataFileWriter> DataFileWriter::Open(const std::string& path, Mode mode,
                                                     Lock lock) {
    // Past a size limit the kernel would otherwise end the program with SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    // Never O_TRUNC: a file is emptied only once it is known to be a regular file
    // that no other writer holds.
    const int descriptor = OpenOrCreate(path, kOpenFlags);
    if (descriptor < 0) {
        return nullptr;
    }
    if (!IsRegularFile(descriptor)) {
        close(descriptor);
        errno = 0;
        return nullptr;
    }
    if ((lock == Lock::Exclusive && flock(descriptor, LOCK_EX | LOCK_NB) != 0) ||
        (mode == Mode::Truncate && ftruncate(descriptor, 0) != 0)) {
        CloseKeepingErrno(descriptor);
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<DataFileWriter>(new DataFileWriter(descriptor));
}

DataFileWriter::~DataFileWriter() {
    close(m_descriptor);
}

bool DataFileWriter::Write(std::string_view bytes) {
    struct stat before {};
    if (fstat(m_descriptor, &before) != 0) {
        return false;
    }
    // A short write says nothing of why; the write of the rest fails with the
    // reason (a full disk, a size limit), or lands and makes the line whole.
    std::string_view left = bytes;
    errno = 0;
    while (!left.empty()) {
        const ssize_t written = write(m_descriptor, left.data(), left.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        left.remove_prefix(static_cast<std::size_t>(written));
    }
    if (left.empty() && (g_skipDataSync || fdatasync(m_descriptor) == 0)) {
        return true;
    }
    const int reason = errno;
    // Should the cut-back fail as well, the write is reported as failed all the same.
    [[maybe_unused]] const int cutBack = ftruncate(m_descriptor, before.st_size);
    errno = reason;
    return false;
}

bool DataFileWriter::IsNamedIn(int folder, const std::string& name) const {
    struct stat open {};
    struct stat named {};
    return fstat(m_descriptor, &open) == 0 && open.st_nlink == 1 &&
           fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

off_t DataFileWriter::Size() const {
    struct stat status {};
    return fstat(m_descriptor, &status) == 0 ? status.st_size : 0;
}

void DataFileWriter::SkipDataSyncForTesting(bool skip) {
    g_skipDataSync = skip;
}

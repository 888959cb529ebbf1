#include "platform/data_file_writer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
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

} // namespace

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

bool DataFileWriter::IsNamedBy(const std::string& path) const {
    struct stat open {};
    struct stat named {};
    return fstat(m_descriptor, &open) == 0 && open.st_nlink > 0 &&
           stat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

void DataFileWriter::SkipDataSyncForTesting(bool skip) {
    g_skipDataSync = skip;
}

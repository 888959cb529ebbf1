/*
 * Claims a data folder for one logger process. Take makes the folder when it is missing, checks
 * that the logger may write in it and locks a file inside; the DataFolder then owns the lock's
 * descriptor, and closing it gives the folder up.
 */
#include "logger/data_folder.h"

#include "logger/journal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLockFileName = "teskvarnol-logger.lock";
constexpr mode_t kReadWriteForOwner = 0600;

std::string Reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// "process 1234 (teskvarnol-logger)", the program's name as it was started, or
// the number alone where the process cannot be looked at.
std::string ProcessName(pid_t pid) {
    std::string program;
    // Arguments in cmdline are separated by NUL bytes, so reading up to the first gives the
    // program's path; filename() then cuts "/usr/bin/logger" to "logger".
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/cmdline"), program, '\0');
    const std::string name = std::filesystem::path(program).filename().string();
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

// A write lock on the folder's lock file, which another logger holding it
// names: -1 when it cannot be had, `why` then saying so.
int Lock(const std::string& folder, int descriptor, std::string& why) {
    const int lock = openat(descriptor, kLockFileName,
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                            kReadWriteForOwner);
    struct stat status {};
    if (lock < 0 || fstat(lock, &status) != 0 || !S_ISREG(status.st_mode)) {
        // S_ISREG sets no errno, so anything but a regular file at this name is given as EINVAL.
        why = Reason(folder + "/" + kLockFileName, lock < 0 ? errno : EINVAL);
        if (lock >= 0) {
            close(lock);
        }
        return -1;
    }
    // l_start and l_len stay 0; a length of 0 reaches to the end of the file, so even an empty
    // file is locked whole.
    flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // F_SETLK does not wait. The lock belongs to the process and goes when it closes any
    // descriptor of this file, so nothing else in the program may open and close it.
    if (fcntl(lock, F_SETLK, &whole) == 0) {
        return lock;
    }
    const int error = errno;
    flock holder{};
    holder.l_type = F_WRLCK;
    holder.l_whence = SEEK_SET;
    // A conflict may show as either error. The holder can let go before F_GETLK asks: l_type is
    // then F_UNLCK, with no process to name, and the plain reason is given.
    if ((error == EAGAIN || error == EACCES) && fcntl(lock, F_GETLK, &holder) == 0 &&
        holder.l_type != F_UNLCK) {
        why = folder + " is logged by another logger, " + ProcessName(holder.l_pid) +
              "; a folder is logged by one logger at a time";
    } else {
        why = Reason(folder + "/" + kLockFileName, error);
    }
    close(lock);
    return -1;
}

} // namespace

std::optional<std::string> MakeFolderLikeItsParent(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        return std::nullopt;
    }
    if (errno != ENOENT) {
        return Reason(path, errno);
    }
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) {
        parent = ".";
    }
    struct stat parentStatus {};
    if (stat(parent.c_str(), &parentStatus) != 0) {
        return Reason(path, errno);
    }
    // mkdir() takes the umask off.
    if (mkdir(path.c_str(), parentStatus.st_mode & 0777) != 0 && errno != EEXIST) {
        return Reason(path, errno);
    }
    // Read back because the umask may have taken bits off: 0775 under umask 022 is reported as
    // "0755".
    if (stat(path.c_str(), &status) == 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        Report(Priority::Notice, "made the folder " + path + " with mode " + mode);
    }
    return std::nullopt;
}

std::unique_ptr<DataFolder> DataFolder::Take(const std::string& path, std::string& why) {
    if (auto unmade = MakeFolderLikeItsParent(path)) {
        why = *unmade;
        return nullptr;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        why = Reason(path, errno);
        return nullptr;
    }
    int lock = -1;
    // Making files in a folder takes both rights; AT_EACCESS checks them for the effective user,
    // not the real one.
    if (faccessat(descriptor, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        why = Reason(path, errno);
    } else {
        lock = Lock(path, descriptor, why);
    }
    close(descriptor);
    if (lock < 0) {
        return nullptr;
    }
    return std::unique_ptr<DataFolder>(new DataFolder(path, lock));
}

DataFolder::~DataFolder() {
    close(m_lock);
}

std::string DataFolder::InstrumentFolder(const std::string& serialNumber) const {
    return (std::filesystem::path(m_path) / serialNumber).string();
}

bool CanNameAFolder(const std::string& serialNumber) {
    constexpr std::size_t kLongestName = 64;
    // Refusing a leading '.' also keeps out "." and "..", which would lead to the data folder
    // itself or its parent.
    if (serialNumber.empty() || serialNumber.size() > kLongestName || serialNumber[0] == '.') {
        return false;
    }
    for (const char c : serialNumber) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

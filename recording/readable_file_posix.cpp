/*
 * Opens a file for reading at given offsets through system calls, and counts the processors open
 * to the process. The descriptor is held from constructor to destructor, with a negative one
 * marking a failed open.
 */
#include "recording/readable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

ReadableFile::ReadableFile(const std::filesystem::path& path)
    : m_native(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_native < 0) {
        m_error = std::strerror(errno);
    }
}

ReadableFile::~ReadableFile() {
    if (m_native >= 0) {
        ::close(static_cast<int>(m_native));
    }
}

std::optional<std::uint64_t> ReadableFile::RegularSize() const {
    struct stat status {};
    if (m_native < 0 || ::fstat(static_cast<int>(m_native), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t ReadableFile::ReadAt(char* bytes, std::size_t count, std::uint64_t offset) const {
    // pread leaves the descriptor's own position alone, so no call depends on an earlier one.
    const ssize_t got =
        ::pread(static_cast<int>(m_native), bytes, count, static_cast<off_t>(offset));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

unsigned Cores() {
    cpu_set_t cores;
    // The affinity mask may allow fewer processors than the machine has; the machine's count is
    // the fallback.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

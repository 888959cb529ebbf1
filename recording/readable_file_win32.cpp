#include "recording/readable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <windows.h>

namespace {

HANDLE HandleOf(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

} // namespace

// Shared with whoever writes to the file, renames or deletes it, as the reader
// appends to it while it is read.
ReadableFile::ReadableFile(const std::filesystem::path& path)
    : m_native(reinterpret_cast<std::intptr_t>(CreateFileW(
          path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (HandleOf(m_native) == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // In the C run time's words, as the reading's other failures are told.
        m_error = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                      ? std::strerror(ENOENT)
                  : error == ERROR_ACCESS_DENIED ? std::strerror(EACCES)
                                                 : std::strerror(EIO);
        m_native = -1;
    }
}

ReadableFile::~ReadableFile() {
    if (m_native != -1) {
        CloseHandle(HandleOf(m_native));
    }
}

std::optional<std::uint64_t> ReadableFile::RegularSize() const {
    LARGE_INTEGER size{};
    if (m_native == -1 || GetFileType(HandleOf(m_native)) != FILE_TYPE_DISK ||
        !GetFileSizeEx(HandleOf(m_native), &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t ReadableFile::ReadAt(char* bytes, std::size_t count, std::uint64_t offset) const {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return ReadFile(HandleOf(m_native), bytes, static_cast<DWORD>(count), &got, &at) ? got : 0;
}

unsigned Cores() {
    return std::max(1U, std::thread::hardware_concurrency());
}

/*
 * Asks the file system about a path without reading any content: which file is there and how large
 * it is, or whether it is a folder. A path that cannot be queried gives no state, or counts as no
 * folder.
 */
#include "viewer/file_state.h"

#include <windows.h>

std::optional<FileState> StateOf(const std::filesystem::path& path) {
    // Asked of the file itself, without reading it: shared with whoever writes
    // to it, renames or deletes it.
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // Only a plain file on a disk has a state; devices, pipes and folders give none.
    const bool known = GetFileInformationByHandle(file, &information) &&
                       GetFileType(file) == FILE_TYPE_DISK &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    // Volume and index identify the file, so another one put under the same path can be told
    // apart. Both 64-bit numbers come in halves: high 1 and low 5 make 4294967301.
    return FileState{{information.dwVolumeSerialNumber,
                      std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow},
                     std::uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow};
}

bool IsFolderPath(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

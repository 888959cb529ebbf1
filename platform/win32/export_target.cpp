#include "platform/export_target.h"

#include "platform/win32/handle_stream.h"
#include "platform/win32/wide_text.h"

#include <random>

namespace {

// Random names tried for a temporary file, should each be taken already.
constexpr int kTriesOfTemporaryNames = 100;

ExportResult Failed(std::string* reason, const std::string& why) {
    if (reason != nullptr) {
        *reason = why;
    }
    return ExportResult::Failed;
}

// What the writer made of the stream, and of its last bytes.
ExportResult WriteOpened(HandleStream& stream, const ExportWriter& write, std::string* reason) {
    ExportResult written = write(stream);
    if (written == ExportResult::Written && !stream.Flush()) {
        written = ExportResult::Failed;
    }
    // A writer that failed of itself has said why.
    if (written == ExportResult::Failed && stream.Error() != ERROR_SUCCESS) {
        return Failed(reason, SystemReason(stream.Error()));
    }
    return written;
}

std::wstring RandomSuffix() {
    static std::mt19937 random(std::random_device{}());
    constexpr std::wstring_view kDigits = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring suffix;
    for (int i = 0; i < 7; ++i) {
        suffix += kDigits[random() % kDigits.size()];
    }
    return suffix;
}

// A file beside target that no other has.
HANDLE CreateTemporaryBeside(const std::filesystem::path& target,
                             std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < kTriesOfTemporaryNames; ++attempt) {
        temporary = target;
        temporary.replace_filename(L"." + target.filename().native() + L"." + RandomSuffix());
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Written to a temporary file that takes the place of target only once it is
// whole and on the disk.
ExportResult Replace(const std::filesystem::path& target, const ExportWriter& write,
                     std::string* reason) {
    std::filesystem::path temporary;
    const HANDLE file = CreateTemporaryBeside(target, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        return Failed(reason, SystemReason(GetLastError()));
    }
    ExportResult written = ExportResult::Written;
    {
        HandleStream stream(file);
        written = WriteOpened(stream, write, reason);
    }
    if (written == ExportResult::Written && !FlushFileBuffers(file)) {
        written = Failed(reason, SystemReason(GetLastError()));
    }
    CloseHandle(file);
    if (written == ExportResult::Written &&
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = Failed(reason, SystemReason(GetLastError()));
    }
    if (written != ExportResult::Written) {
        DeleteFileW(temporary.c_str());
    }
    return written;
}

} // namespace

// A pipe here is written as it takes the bytes: wait is not needed to cancel.
ExportResult WriteExportTarget(const std::filesystem::path& target, const ExportWriter& write,
                               std::string* reason, const WaitForTarget&) {
    // A device (NUL, a port) or a pipe is written as it is, never replaced; a
    // disk named as a device never at all.
    const HANDLE existing = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        const DWORD type = GetFileType(existing);
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            HandleStream stream(existing);
            const ExportResult written = WriteOpened(stream, write, reason);
            CloseHandle(existing);
            return written;
        }
        CloseHandle(existing);
        if (target.native().starts_with(L"\\\\.\\")) {
            return Failed(reason, "a disk is not written to");
        }
    }
    return Replace(target, write, reason);
}

ExportResult WriteStandardOutput(const ExportWriter& write, std::string* reason) {
    HandleStream stream(GetStdHandle(STD_OUTPUT_HANDLE));
    return WriteOpened(stream, write, reason);
}

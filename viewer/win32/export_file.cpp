#include "viewer/export_file.h"

#include "viewer/win32/handle_stream.h"
#include "viewer/win32/wide_text.h"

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
ExportResult WriteOpened(HandleStream& stream, const StreamWriter& write, std::string* reason) {
    ExportResult written = write(stream);
    if (written == ExportResult::Written && !stream.Flush()) {
        written = ExportResult::Failed;
    }
    if (written == ExportResult::Failed) {
        return Failed(reason, stream.Error() != ERROR_SUCCESS ? SystemReason(stream.Error())
                                                              : std::string());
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
ExportResult Replace(const std::filesystem::path& target, const StreamWriter& write,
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

ExportResult ExportStreamTo(const std::filesystem::path& source,
                            const std::filesystem::path& target, const StreamWriter& write,
                            std::string* reason) {
    if (IsSameFile(source, target)) {
        return ExportResult::WouldOverwriteSource;
    }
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

ExportResult ExportStreamToStandardOutput(const StreamWriter& write, std::string* reason) {
    HandleStream stream(GetStdHandle(STD_OUTPUT_HANDLE));
    return WriteOpened(stream, write, reason);
}

CsvForm SpreadsheetFormOfLocale() {
    wchar_t decimal[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    // A separator beyond ASCII is not one a CSV reader splits numbers at.
    return SpreadsheetForm(length == 2 && decimal[0] < 0x80 ? static_cast<char>(decimal[0]) : '.');
}

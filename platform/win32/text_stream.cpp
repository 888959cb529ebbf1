#include "platform/text_stream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <string_view>
#include <sys/stat.h>
#include <windows.h>

namespace {

bool g_skipDataSync = false;

constexpr UINT kLatin1CodePage = 28591;

// Never _O_TRUNC: "w" empties the file only once this stream holds it, and then
// appends as "a" does. Text mode: the C run time writes every LF as CR LF, as the
// file's readers expect.
constexpr int kOpenFlags = _O_WRONLY | _O_CREAT | _O_TEXT | _O_NOINHERIT | _O_APPEND;

HANDLE FileHandle(int descriptor) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// Characters beyond Latin-1 become '?'.
std::string Latin1(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    std::string latin1(text.size(), '?');
    WideCharToMultiByte(kLatin1CodePage, 0, text.data(), length, latin1.data(), length, "?",
                        nullptr);
    return latin1;
}

// The system's words for an error of its own, without the line end it puts after
// them.
std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring_view words(text, length);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n')) {
        words.remove_suffix(1);
    }
    std::string reason = words.empty() ? "error " + std::to_string(error) : Latin1(words);
    LocalFree(text);
    return reason;
}

// The C run time's words for what it set errno to.
std::string RunTimeReason(const char* otherwise) {
    return errno == 0 ? otherwise : std::strerror(errno);
}

} // namespace

struct TextStream::File {
    int descriptor;
};

std::unique_ptr<TextStream> TextStream::Open(const char* path, const char* mode,
                                             std::string& whyNot) {
    int descriptor = -1;
    errno = 0;
    _doserrno = 0;
    // Others may read the file (a viewer following it), but not write it.
    if (_sopen_s(&descriptor, path, kOpenFlags, _SH_DENYWR, _S_IREAD | _S_IWRITE) != 0) {
        whyNot = _doserrno == ERROR_SHARING_VIOLATION ? kHeldByAnotherWriter
                                                      : RunTimeReason("not opened");
        return nullptr;
    }
    // A pipe, a console or a device such as NUL would block or swallow the data.
    if (GetFileType(FileHandle(descriptor)) != FILE_TYPE_DISK) {
        _close(descriptor);
        whyNot = "not a file on a disk";
        return nullptr;
    }
    if (!std::string_view(mode).starts_with('a') && _chsize_s(descriptor, 0) != 0) {
        whyNot = RunTimeReason("not emptied");
        _close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<TextStream>(new TextStream(std::make_unique<File>(File{descriptor})));
}

std::string TextStream::FullPath(const char* path) {
    const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
    const DWORD fullLength = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(fullLength, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), fullLength, full.data(), nullptr);
    if (written == 0 || written >= fullLength) {
        return path;
    }
    full.resize(written);
    return Latin1(full);
}

TextStream::TextStream(std::unique_ptr<File> file) : m_file(std::move(file)) {}

TextStream::~TextStream() {
    _close(m_file->descriptor);
}

bool TextStream::Write(std::string_view text, std::string& whyNot) {
    const int descriptor = m_file->descriptor;
    errno = 0;
    const long long before = _filelengthi64(descriptor);
    if (before < 0) {
        whyNot = RunTimeReason("its length unknown");
        return false;
    }
    // One write of the whole text (the run time may hand it to the system in
    // pieces while it translates the line ends): it either lands whole or is taken
    // back below.
    const int written = _write(descriptor, text.data(), static_cast<unsigned>(text.size()));
    if (written != static_cast<int>(text.size())) {
        whyNot = RunTimeReason("not written whole");
    } else if (!g_skipDataSync && FlushFileBuffers(FileHandle(descriptor)) == 0) {
        whyNot = SystemReason(GetLastError());
    } else {
        return true;
    }
    // Should the cut-back fail as well, the write is reported as failed all the same.
    [[maybe_unused]] const errno_t cutBack = _chsize_s(descriptor, before);
    return false;
}

void TextStream::SkipDataSyncForTesting(bool skip) {
    g_skipDataSync = skip;
}

/*
 * Finds the Documents folder from the current user's registry values and can make a folder below
 * it current. The first key with a non-empty value wins, then the profile's default. Whichever is
 * found has its variables expanded and must be absolute to count; only then are folders created
 * and entered.
 */
#include "platform/win32/documents_folder.h"

#include <string>
#include <windows.h>

namespace {

std::wstring Expanded(const std::wstring& text) {
    std::wstring expanded(ExpandEnvironmentStringsW(text.c_str(), nullptr, 0), L'\0');
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(),
                                                   static_cast<DWORD>(expanded.size()));
    // The length counts the terminating null: for the 7 characters of C:\Docs it is 8, cut to 7. A
    // failed call gives 0 and so an empty text, which DocumentsFolder turns down as not absolute.
    expanded.resize(length > 0 ? length - 1 : 0);
    return expanded;
}

std::wstring RegisteredDocuments() {
    for (const wchar_t* key :
         {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
          L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"}) {
        wchar_t value[MAX_PATH * 4] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, key, L"Personal",
                         RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                         &size) == ERROR_SUCCESS &&
            value[0] != L'\0') {
            return Expanded(value);
        }
    }
    return Expanded(L"%USERPROFILE%\\Documents");
}

bool IsFolder(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

std::optional<std::filesystem::path> DocumentsFolder() {
    // An unset variable stays as its name, which would make a relative path.
    const std::filesystem::path documents = RegisteredDocuments();
    return documents.is_absolute() ? std::optional(documents) : std::nullopt;
}

bool EnterFolderInDocuments(const std::filesystem::path& below) {
    const auto documents = DocumentsFolder();
    if (!documents) {
        return false;
    }
    std::filesystem::path folder = *documents;
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const std::filesystem::path& part : below) {
        folder /= part;
        // CreateDirectoryW makes one level at a time, so A\B needs A first. Its result is ignored
        // because it also fails for a folder that exists; IsFolder decides at the end.
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    return IsFolder(folder) && SetCurrentDirectoryW(folder.c_str()) != 0;
}

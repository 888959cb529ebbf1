#include "viewer/documents_folder.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A user-dirs.dirs value with its backslash escapes taken away.
std::string Unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == '\\') {
            continue;
        }
        plain += text[i];
    }
    return plain;
}

} // namespace

std::optional<std::filesystem::path> DocumentsFolder() {
    const std::filesystem::path home = Environment("HOME");
    if (!home.is_absolute()) {
        return std::nullopt;
    }
    std::filesystem::path configHome = Environment("XDG_CONFIG_HOME");
    if (!configHome.is_absolute()) {
        configHome = home / ".config";
    }
    std::string folder = Environment("XDG_DOCUMENTS_DIR");
    std::ifstream dirs(configHome / "user-dirs.dirs");
    const std::regex setting(R"re(^[ \t]*XDG_DOCUMENTS_DIR="(.*)"[ \t]*$)re");
    for (std::string line; std::getline(dirs, line);) {
        std::smatch match;
        if (std::regex_match(line, match, setting)) {
            folder = Unescaped(match[1]);
        }
    }
    if (folder == "$HOME") {
        folder = home.native();
    } else if (folder.starts_with("$HOME/")) {
        folder = (home / folder.substr(6)).native();
    }
    std::error_code error;
    const std::filesystem::path documents = folder;
    if (!documents.is_absolute() || std::filesystem::equivalent(documents, home, error)) {
        return home / "Documents";
    }
    return documents;
}

std::optional<std::filesystem::path> ReaderDataFile() {
    const auto documents = DocumentsFolder();
    return documents ? std::optional(*documents / "TeskVarnol" / "U_data.txt") : std::nullopt;
}

std::optional<std::filesystem::path> SimulatedDataFile() {
    const auto documents = DocumentsFolder();
    return documents ? std::optional(*documents / "TeskVarnol" / "simulated" / "U_data.txt")
                     : std::nullopt;
}

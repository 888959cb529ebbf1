#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

// What the logger left in a data folder, read back as a test sees it.

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The lines of a CSV file without their CR LF; a last line without one is kept
// as it is, so that a test sees a row cut short.
inline std::vector<std::string> CsvLines(const std::filesystem::path& path) {
    const std::string text = FileText(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A whole data row: RFC 3339 local time with milliseconds and offset, then two
// values with three decimals.
inline bool IsWholeRow(const std::string& line) {
    static const std::regex row(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d,-?\d+\.\d{3},-?\d+\.\d{3})");
    return std::regex_match(line, row);
}

// The CSV files in the folder, by name: regular files, not what may be planted
// at a file's name.
inline std::vector<std::filesystem::path> CsvFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".csv" && entry.is_regular_file() && !entry.is_symlink()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

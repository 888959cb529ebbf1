#pragma once

#include "instrument/data_file_lines.h"
#include "support/replies.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// What the data file of a test holds, the lines a recording writes there with
// the time of day fixed, and the boxes that say what went wrong with it.

constexpr std::time_t kFixedTime = 1'700'000'000;
inline const std::string kHeader = std::string(kHeaderText) + "\r\r\n";
inline const std::string kEnd = std::string(kEndText) + "\r\r\n";

inline std::string FileBytes(const char* path = "U_data.txt") {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string TimeOfDay() {
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S ", std::localtime(&kFixedTime));
    return text;
}

// Reading n of a run: 20 + n degrees at 1000 + n ohms, and its line in the file.
inline std::string NthReply(int n) {
    return ReadingReply(20 + n, 1000 + n);
}
inline std::string NthLine(int n) {
    const std::string i = std::to_string(n);
    return TimeOfDay() + "+2" + i + ".000    +100" + i + ".000\r\n";
}

inline const std::string kCannotOpen = " can not open file -U_data.txt- to write";
inline const std::string kCannotWrite = " can not write to file -U_data.txt-";

// A box about the data file: its first line, then on a line of its own the file's
// full path and what stands in the way.
inline std::string DataFileBox(const std::string& what, const std::string& whyNot) {
    return what + "\n" + (std::filesystem::current_path() / "U_data.txt").string() + ": " + whyNot;
}

// What the system itself says where the C library opens the path to append to it.
inline std::string SystemReasonForAppendingTo(const char* path) {
    errno = 0;
    if (std::FILE* opened = std::fopen(path, "a")) {
        std::fclose(opened);
        return "it opened";
    }
    return std::strerror(errno);
}

#pragma once

#include "instrument/data_file_lines.h"
#include "support/replies.h"

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

// What the data file of a test holds, and the lines a recording writes there
// with the time of day fixed.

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

#pragma once

#include <cstdio>
#include <string>

// A recording as the reader writes it: ten minutes at 25 °C and 1100 Ω from
// 10:00, then ten at 75 °C and 1300 Ω.
inline std::string StepRecording() {
    std::string bytes = "Time       t(C)        R(ohm)\r\r\n";
    for (int second = 0; second < 1200; ++second) {
        const bool late = second >= 600;
        char line[64];
        std::snprintf(line, sizeof line, "10:%02d:%02d %+-9.3f  %+-9.3f\r\n", second / 60,
                      second % 60, late ? 75.0 : 25.0, late ? 1300.0 : 1100.0);
        bytes += line;
    }
    return bytes + "end recording\r\r\n";
}

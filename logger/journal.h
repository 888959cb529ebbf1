#pragma once

// Messages on standard error, one line each. Under systemd (JOURNAL_STREAM set)
// each line starts with its syslog priority, <3> and the like, which the
// journal takes as the message's priority.

#include <chrono>
#include <string>
#include <string_view>

// The program's name, as its messages outside systemd and its --version say it.
inline constexpr std::string_view kProgramName = "teskvarnol-logger";

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

void Report(Priority priority, std::string_view message);

// A duration as the messages say it: "0.2 s".
std::string Seconds(std::chrono::milliseconds duration);

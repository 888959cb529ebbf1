#pragma once

#include "viewer/date_question.h"

#include <cstdint>
#include <optional>
#include <windows.h>

// Asks for the date a recording started on, offering one; an offer assumed from
// the file's last change says so until the user confirms it. The date as days
// since 1970-01-01, none when cancelled.
std::optional<std::int64_t> AskDate(HWND owner, const DateQuestion& question);

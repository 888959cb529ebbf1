#pragma once

#include <string>
#include <string_view>

// The viewer's texts are UTF-8; the system's are UTF-16.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// What the system says of an error (a DWORD), as a reason after a colon: "Access is
// denied" without the full stop.
std::string SystemReason(unsigned long error);

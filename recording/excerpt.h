#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The start of a line as a problem shows it, on a terminal and in a list: at
// most the given bytes of it, cut between characters, with every control
// character, which could move the cursor, change colours or run a terminal's
// commands, shown as '?': the C0 controls and DEL, and the C1 controls
// (U+0080 to U+009F), written in UTF-8 or as bare bytes, which a terminal may
// take for the same. Other characters, and bytes that are no UTF-8, stay.
std::string Excerpt(std::string_view text, std::size_t most);

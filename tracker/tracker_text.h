// Small text routines of the tracker: text safe for the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tracker {

// The bytes with every control character (0-31, 127 and 128-159) shown as "?", byte for byte:
// a tag or file name taken from a packet can never send a command to the terminal.
std::string ShownText(std::string_view text);

}  // namespace tracker

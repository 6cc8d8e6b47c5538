// Text from outside (a path, TERM, a word typed on the command line, a tag from a packet) as
// every program shows it on the terminal and writes it to the log: one rule for all of them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The bytes with every control character (0-31, 127 and 128-159) shown as "?", byte for byte:
// no text from outside can send a command to the terminal (clear it, retitle it) or hide itself
// in the log.
std::string ShownText(std::string_view text);

}  // namespace platform

// Keys by name: the one table between the DOS (character, scan code) pair and the key names
// the programs compare ("ENTER", "F1", "ALT-X", or the typed character).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace platform {

// The naming rule of the keyboard: single-character keys by their code, extended keys by their
// scan code; a scan code the table does not list names the character of that code. A lone Alt
// gives "ALT".
std::string KeyName(const KeyStroke& key);

// The reverse, for scripts: "ENTER", "F5", "ALT-Q", "ALT", "BACKTAB", "CTRL-LEFT" or a
// one-character text. Unknown names give nothing.
std::optional<KeyStroke> KeyStrokeFromName(std::string_view name);

}  // namespace platform

// Keys as a terminal sends them to a program that reads it byte by byte (the plain console,
// before the full screen starts): one byte for a typed character, an escape sequence for an
// arrow or function key, ESC and a letter for Alt+letter. A key is read whole, so no part of a
// sequence is taken for ESC or left over for the shell.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace platform {

// True when bytes (which start with ESC) hold one whole escape sequence, or ESC and one
// character that begins none. ESC alone is complete only when nothing follows it in time, which
// the reader decides.
bool IsWholeEscapeSequence(std::string_view bytes);

// The key the bytes of one key press name; nothing for a sequence the system has no name for
// (Ctrl or Shift with an arrow, F13 and up, a mouse report), which is dropped.
std::optional<KeyStroke> KeyFromTerminalInput(std::string_view bytes);

// The key of the escape sequence that starts with bytes (ESC, perhaps more), read on through
// next_byte (the next byte, or nothing when none comes in time) until it is whole. A sequence the
// system has no name for is dropped whole, however long it is and whatever numbers it holds:
// none of its bytes is left over to be taken for typing.
std::optional<KeyStroke> ReadEscapeSequenceKey(
    std::string bytes, const std::function<std::optional<char>()>& next_byte);

}  // namespace platform

#include "platform/terminal/terminal_input.h"

#include <charconv>
#include <string>

#include "platform/terminal/keys.h"

namespace platform {

namespace {

constexpr char kEsc = 27;
// The longest sequence of a key the system names is far shorter; one longer is kept no further.
constexpr size_t kLongestSequence = 32;

bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

KeyStroke Named(std::string_view name) { return *KeyStrokeFromName(name); }

// The cursor keys by the final letter they share in both cursor-key modes (ESC [ A, ESC O A).
std::optional<KeyStroke> CursorKey(char final) {
  switch (final) {
    case 'A':
      return Named("UP");
    case 'B':
      return Named("DOWN");
    case 'C':
      return Named("RIGHT");
    case 'D':
      return Named("LEFT");
    case 'H':
      return Named("HOME");
    case 'F':
      return Named("END");
    default:
      return std::nullopt;
  }
}

// CSI sequences: ESC [ parameters final. Only unmodified keys have names.
std::optional<KeyStroke> KeyFromControlSequence(std::string_view parameters, char final) {
  if (parameters.find(';') != std::string_view::npos) return std::nullopt;
  if (std::optional<KeyStroke> cursor = CursorKey(final)) return cursor;
  switch (final) {
    case 'Z':
      return Named("BACKTAB");
    case '~':
      break;
    default:
      return std::nullopt;
  }
  // The VT220 numbers of the editing and function keys: digits only, and a number past any of
  // them (beyond int) names no key either.
  int number = 0;
  const char* end = parameters.data() + parameters.size();
  auto [stop, error] = std::from_chars(parameters.data(), end, number);
  if (parameters.empty() || error != std::errc() || stop != end || parameters[0] == '-') {
    return std::nullopt;
  }
  switch (number) {
    case 1:
    case 7:
      return Named("HOME");
    case 2:
      return Named("INSERT");
    case 3:
      return Named("DELETE");
    case 4:
    case 8:
      return Named("END");
    case 5:
      return Named("PAGEUP");
    case 6:
      return Named("PAGEDOWN");
    case 11:
      return Named("F1");
    case 12:
      return Named("F2");
    case 13:
      return Named("F3");
    case 14:
      return Named("F4");
    case 15:
      return Named("F5");
    case 17:
      return Named("F6");
    case 18:
      return Named("F7");
    case 19:
      return Named("F8");
    case 20:
      return Named("F9");
    case 21:
      return Named("F10");
    case 23:
      return Named("F11");
    case 24:
      return Named("F12");
    default:
      return std::nullopt;
  }
}

// SS3 sequences: ESC O and one character (F1-F4 and the cursor keys in application mode).
std::optional<KeyStroke> KeyFromSingleShift(char c) {
  switch (c) {
    case 'P':
      return Named("F1");
    case 'Q':
      return Named("F2");
    case 'R':
      return Named("F3");
    case 'S':
      return Named("F4");
    default:
      return CursorKey(c);
  }
}

}  // namespace

bool IsWholeEscapeSequence(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  if (bytes[1] == '[') {
    // The Linux console's F1-F5: ESC [ [ and a letter.
    if (bytes.size() >= 3 && bytes[2] == '[') return bytes.size() >= 4;
    return bytes.size() >= 3 && IsFinalByte(bytes.back());
  }
  if (bytes[1] == 'O') return bytes.size() >= 3;
  return true;
}

std::optional<KeyStroke> KeyFromTerminalInput(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  if (bytes.size() == 1) {
    const auto byte = static_cast<uint8_t>(bytes[0]);
    switch (byte) {
      case '\r':
      case '\n':
        return Named("ENTER");
      case '\t':
        return Named("TAB");
      case 8:
      case 127:
        return Named("BACKSPACE");
      default:
        return KeyStroke{byte, 0, false};
    }
  }
  if (bytes[0] != kEsc) return std::nullopt;
  if (bytes[1] == '[') {
    if (bytes.size() == 4 && bytes[2] == '[' && bytes[3] >= 'A' && bytes[3] <= 'E') {
      return Named(std::string("F") + static_cast<char>('1' + (bytes[3] - 'A')));
    }
    if (bytes.size() < 3) return std::nullopt;
    return KeyFromControlSequence(bytes.substr(2, bytes.size() - 3), bytes.back());
  }
  if (bytes[1] == 'O' && bytes.size() == 3) return KeyFromSingleShift(bytes[2]);
  if (bytes.size() == 2) {
    const char letter = bytes[1];
    if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) {
      return Named(std::string("ALT-") + static_cast<char>(letter & ~0x20));
    }
    if (letter == kEsc) return Named("ESC");
  }
  return std::nullopt;
}

std::optional<KeyStroke> ReadEscapeSequenceKey(
    std::string bytes, const std::function<std::optional<char>()>& next_byte) {
  bool too_long = false;
  while (!IsWholeEscapeSequence(bytes)) {
    std::optional<char> byte = next_byte();
    if (!byte) break;
    // Past the longest a key can be, only the last byte is kept: it tells where the end is.
    if (bytes.size() < kLongestSequence) {
      bytes += *byte;
    } else {
      bytes.back() = *byte;
      too_long = true;
    }
  }
  if (too_long) return std::nullopt;
  return KeyFromTerminalInput(bytes);
}

}  // namespace platform

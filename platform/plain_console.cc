#include "platform/plain_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "platform/terminal_input.h"

namespace platform {

namespace {

constexpr uint8_t kEsc = 27;

// How long the rest of an escape sequence may take to arrive after its ESC. A person cannot
// type a second key that fast; a terminal sends a whole sequence at once.
constexpr int kSequenceWaitMs = 100;
constexpr size_t kLongestSequence = 32;

// The bytes of one key press from standard input: one byte, or an escape sequence read whole. A
// terminal is read raw and restored before returning. Empty at the end of input.
std::string ReadKeyBytes() {
  termios saved;
  bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  std::string bytes;
  char byte = 0;
  if (read(STDIN_FILENO, &byte, 1) == 1) {
    bytes += byte;
    while (bytes[0] == static_cast<char>(kEsc) && bytes.size() < kLongestSequence &&
           !IsWholeEscapeSequence(bytes)) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, kSequenceWaitMs) != 1 || read(STDIN_FILENO, &byte, 1) != 1) break;
      bytes += byte;
    }
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return bytes;
}

}  // namespace

void PlainConsole::WriteLine(std::string_view text) {
  Write(text);
  Write("\n");
}

void StandardPlainConsole::Write(std::string_view text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

KeyStroke StandardPlainConsole::ReadKey() {
  for (;;) {
    std::string bytes = ReadKeyBytes();
    if (bytes.empty()) return KeyStroke{kEsc, 0, false};
    // A key the system has no name for is dropped whole; the next one is read.
    if (std::optional<KeyStroke> key = KeyFromTerminalInput(bytes)) return *key;
  }
}

KeyStroke CapturingPlainConsole::ReadKey() {
  if (key_names_.empty()) return KeyStroke{kEsc, 0, false};
  std::string name = key_names_.front();
  key_names_.pop_front();
  return KeyStrokeFromName(name).value_or(KeyStroke{kEsc, 0, false});
}

}  // namespace platform

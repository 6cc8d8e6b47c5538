#include "platform/plain_console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/keys.h"

namespace platform {

namespace {

constexpr uint8_t kEsc = 27;

// One byte from standard input; a terminal is read raw and restored before returning.
int ReadOneByte() {
  termios saved;
  bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  unsigned char byte = 0;
  ssize_t got = read(STDIN_FILENO, &byte, 1);
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return got == 1 ? byte : -1;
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
  int byte = ReadOneByte();
  if (byte < 0) return KeyStroke{kEsc, 0, false};
  if (byte == '\n') byte = '\r';
  return KeyStroke{static_cast<uint8_t>(byte), 0, false};
}

KeyStroke CapturingPlainConsole::ReadKey() {
  if (key_names_.empty()) return KeyStroke{kEsc, 0, false};
  std::string name = key_names_.front();
  key_names_.pop_front();
  return KeyStrokeFromName(name).value_or(KeyStroke{kEsc, 0, false});
}

}  // namespace platform

#include "platform/terminal/plain_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/terminal/keys.h"
#include "platform/terminal/shown_text.h"
#include "platform/terminal/terminal_input.h"

namespace platform {

namespace {

constexpr uint8_t kEsc = 27;

// How long the rest of an escape sequence may take to arrive after its ESC. A person cannot
// type a second key that fast; a terminal sends a whole sequence at once.
constexpr int kSequenceWaitMs = 100;

// A terminal is read raw and restored when the read is done.
class RawInput {
 public:
  RawInput() {
    terminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0;
    if (!terminal_) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawInput() {
    if (terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  termios saved_{};
  bool terminal_ = false;
};

// The key of one key press from standard input: one byte, or an escape sequence read whole.
// Nothing for a key without a name (dropped whole); ESC at the end of input.
std::optional<KeyStroke> ReadOneKey() {
  RawInput raw;
  char byte = 0;
  if (read(STDIN_FILENO, &byte, 1) != 1) return KeyStroke{kEsc, 0, false};
  if (byte != static_cast<char>(kEsc)) return KeyFromTerminalInput(std::string_view(&byte, 1));
  return ReadEscapeSequenceKey("\x1b", []() -> std::optional<char> {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char next = 0;
    if (poll(&input, 1, kSequenceWaitMs) != 1 || read(STDIN_FILENO, &next, 1) != 1) {
      return std::nullopt;
    }
    return next;
  });
}

}  // namespace

void PlainConsole::Write(std::string_view text) { WriteBytes(ShownText(text)); }

void PlainConsole::WriteLine(std::string_view text) {
  Write(text);
  WriteBytes("\n");
}

void StandardPlainConsole::WriteBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

KeyStroke StandardPlainConsole::ReadKey() {
  for (;;) {
    // A key the system has no name for is dropped whole; the next one is read.
    if (std::optional<KeyStroke> key = ReadOneKey()) return *key;
  }
}

KeyStroke CapturingPlainConsole::ReadKey() {
  if (key_names_.empty()) return KeyStroke{kEsc, 0, false};
  std::string name = key_names_.front();
  key_names_.pop_front();
  return KeyStrokeFromName(name).value_or(KeyStroke{kEsc, 0, false});
}

}  // namespace platform

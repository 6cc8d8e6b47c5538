// The normal screen before (or without) the full-screen console: plain lines on standard output
// and single keys read without echo.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace platform {

class PlainConsole {
 public:
  virtual ~PlainConsole() = default;
  // The text as ShownText shows it: a path, TERM or a typed word that holds an escape sequence
  // never reaches the terminal as one.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Makes what was written so far visible (a line that waits for its end while work goes on).
  virtual void Flush() {}
  // One key, not echoed; ESC at the end of input.
  virtual KeyStroke ReadKey() = 0;

 protected:
  // The bytes as they go out: text already made safe, and line ends.
  virtual void WriteBytes(std::string_view bytes) = 0;
};

// Standard output, and standard input read one key at a time (raw when it is a terminal).
class StandardPlainConsole : public PlainConsole {
 public:
  KeyStroke ReadKey() override;

 protected:
  void WriteBytes(std::string_view bytes) override;
};

// For tests: output collected, keys from a list of names.
class CapturingPlainConsole : public PlainConsole {
 public:
  explicit CapturingPlainConsole(std::deque<std::string> key_names = {})
      : key_names_(std::move(key_names)) {}
  KeyStroke ReadKey() override;
  const std::string& output() const { return output_; }

 protected:
  void WriteBytes(std::string_view bytes) override { output_ += bytes; }

 private:
  std::string output_;
  std::deque<std::string> key_names_;
};

}  // namespace platform

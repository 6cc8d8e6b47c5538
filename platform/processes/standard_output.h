// Standard output of a command-line program through the C library's buffer: a line at a time
// on a terminal, whole blocks into a file or pipe, so thousands of lines cost few writes. A
// write that fails (a pipe closed early) is dropped; the program's work goes on.
#pragma once

#include <string_view>

#include "platform/terminal/plain_console.h"

namespace platform {

class BufferedStandardOutput : public PlainConsole {
 public:
  void Flush() override;
  // Such a program never reads keys from its console; ESC is what an absent keyboard gives.
  KeyStroke ReadKey() override { return KeyStroke{27, 0, false}; }

 protected:
  void WriteBytes(std::string_view bytes) override;
};

}  // namespace platform

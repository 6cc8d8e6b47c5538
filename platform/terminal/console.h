// What stands behind the screen model: a terminal, a script of keys for tests, or nothing.
#pragma once

#include <cstdint>

#include "platform/terminal/screen.h"

namespace platform {

// One key as the DOS keyboard gave it: a character, or character 0 with a scan code for an
// extended key. alt_alone marks the Alt key pressed and released with no other key.
struct KeyStroke {
  uint8_t character = 0;
  uint8_t scan_code = 0;
  bool alt_alone = false;
  bool operator==(const KeyStroke&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;
  // Makes page 0 of the screen (cells, colours, cursor) what the operator sees.
  virtual void Show(const Screen& screen) = 0;
  // Waits for one key. The caller shows the screen first.
  virtual KeyStroke WaitKey() = 0;
  // Around a child program the terminal is handed over and taken back.
  virtual void Suspend() {}
  virtual void Resume() {}
  // The program ends: the terminal is restored.
  virtual void End() {}
  // True when keys come from a person (or a script standing in for one); false for the null
  // console, whose every wait returns ESC at once.
  virtual bool interactive() const { return true; }
};

}  // namespace platform

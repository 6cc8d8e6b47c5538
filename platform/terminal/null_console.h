// The console without a terminal (cron): output goes nowhere and every key wait is ESC.
#pragma once

#include "platform/terminal/console.h"

namespace platform {

class NullConsole : public Console {
 public:
  void Show(const Screen&) override {}
  KeyStroke WaitKey() override { return KeyStroke{27, 0, false}; }
  bool interactive() const override { return false; }
};

}  // namespace platform

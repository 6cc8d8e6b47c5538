// A billing state for tests: a temporary data directory, a script of keys, captured plain
// output and a fixed clock.
#pragma once

#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "platform/plain_console.h"
#include "platform/script_console.h"
#include "testing/temp_dir.h"

namespace billing {

struct TestState {
  explicit TestState(std::vector<std::string> keys = {}, std::string command_line = "");

  testing_support::TempDir dir;
  platform::ScriptConsole console;
  platform::CapturingPlainConsole plain;
  platform::FixedClock clock{"03-07-1993", "14:05:09"};
  BillingState state;
};

}  // namespace billing

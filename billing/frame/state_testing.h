// A billing state for tests: a temporary data directory, a script of keys, captured plain
// output and a fixed clock.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"
#include "platform/terminal/plain_console.h"
#include "platform/terminal/script_console.h"
#include "testing/temp_dir.h"

namespace billing {

// The keys that type text, one character each.
std::vector<std::string> Typed(std::string_view text);
// Key lists joined in order.
std::vector<std::string> Keys(std::initializer_list<std::vector<std::string>> parts);

// A script of keys: a part in braces is a key name ("{ENTER}"), any other part is typed one
// character at a time.
std::vector<std::string> KeyScript(std::initializer_list<std::string_view> parts);

struct TestState {
  explicit TestState(std::vector<std::string> keys = {}, std::string command_line = "");

  testing_support::TempDir dir;
  platform::ScriptConsole console;
  platform::CapturingPlainConsole plain;
  std::ostringstream errors;
  platform::FixedClock clock{"03-07-1993", "14:05:09"};
  BillingState state;
};

}  // namespace billing

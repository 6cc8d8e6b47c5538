#include "billing/frame/state_testing.h"

namespace billing {

namespace {

// One for every test state of the process, as in a run: a test program compiles thousands of
// times, and each kernel context set up and torn down would cost tens of milliseconds.
platform::BackgroundFlushes& SharedBackgroundFlushes() {
  static platform::BackgroundFlushes flushes;
  return flushes;
}

}  // namespace

std::vector<std::string> Typed(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> KeyScript(std::initializer_list<std::string_view> parts) {
  std::vector<std::string> keys;
  for (std::string_view part : parts) {
    if (part.size() > 2 && part.front() == '{' && part.back() == '}') {
      keys.emplace_back(part.substr(1, part.size() - 2));
    } else {
      for (char c : part) keys.emplace_back(1, c);
    }
  }
  return keys;
}

std::vector<std::string> Keys(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

TestState::TestState(std::vector<std::string> keys, std::string command_line)
    : console(std::move(keys)) {
  state.data_dir = dir.prefix();
  state.command_line = std::move(command_line);
  state.console = &console;
  state.plain = &plain;
  state.errors = &errors;
  state.clock = &clock;
  state.background_flushes = &SharedBackgroundFlushes();
}

}  // namespace billing

#include "billing/frame/state_testing.h"

namespace billing {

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
  state.clock = &clock;
}

}  // namespace billing

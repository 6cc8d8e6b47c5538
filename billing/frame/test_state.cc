/*
 * Wires a billing state to a scripted console, captured plain output, a fixed clock and a
 * temporary data directory.
 */
#include "billing/frame/test_state.h"

namespace billing {

TestState::TestState(std::vector<std::string> keys, std::string command_line)
    : console(std::move(keys)) {
  state.data_dir = dir.prefix();
  state.command_line = std::move(command_line);
  state.console = &console;
  state.plain = &plain;
  state.clock = &clock;
}

}  // namespace billing

// The terminal console: ncursesw. The only file that includes <curses.h> is its .cc.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/terminal/console.h"

namespace platform {

inline constexpr int kNeededColumns = 80;
inline constexpr int kNeededRows = 25;

// Whether standard input and output are a terminal, and its size.
struct TerminalInfo {
  bool is_terminal = false;
  int rows = 0;
  int columns = 0;
};
TerminalInfo ProbeTerminal();

// Why the terminal description named by term (the value of TERM, none when unset) cannot serve a
// full screen: unset or unknown, or without cursor addressing (TERM=dumb). No value when it can.
std::optional<std::string> TerminalCapabilityProblem(const std::optional<std::string>& term);

// The line a too-small terminal gets, naming the size needed.
std::string TerminalTooSmallMessage(const TerminalInfo& info);

// Curses starts with the first Show or WaitKey, so that plain lines printed before it stay on
// the normal screen.
std::unique_ptr<Console> MakeCursesConsole();

}  // namespace platform

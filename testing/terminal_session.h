// A program run in a real terminal for tests: a tmux session of its own (its own server too, so
// no other tmux is touched), keys typed into it, and the screen read back. Tests wait for what
// they expect to appear rather than for fixed times, and skip when tmux is not installed.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class TerminalSession {
 public:
  // True when the tmux command can be run here.
  static bool Available();

  // Starts command (run by /bin/sh) in a terminal of columns x rows. The session stays open
  // after the command ends, so its last screen and exit status can still be read.
  TerminalSession(const std::string& command, int columns = 80, int rows = 25);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Keys by tmux's names ("Up", "F5", "Enter", "Escape", "C-z", "M-x") or plain text.
  void SendKeys(const std::vector<std::string>& keys);
  // Text typed as it is, character by character.
  void Type(const std::string& text);

  // The visible screen, one line per row, trailing blanks removed.
  std::vector<std::string> Screen() const;
  std::string ScreenText() const;
  // Waits until text is on the screen (count times); false when it did not come within timeout.
  bool WaitForText(const std::string& text, int count = 1,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // Waits until the screen stops changing for a while (the program waits for a key).
  void WaitForQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(400),
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // The pane's title, which a program can set with an escape sequence (OSC 0 or 2).
  std::string Title() const;
  // The process id of the program the pane's command started (the shell's only child); 0 when
  // there is none.
  int ChildPid() const;

  // The command's exit status once it has ended, waiting up to timeout; -1 when it has not.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

 private:
  std::string Tmux(const std::vector<std::string>& arguments) const;
  std::string socket_;
  std::string status_file_;
};

}  // namespace testing_support

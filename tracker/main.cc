// areasum: the echo traffic tracker.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/plain_console.h"
#include "tracker/command_line.h"
#include "tracker/terminal_scan_control.h"
#include "tracker/tracker_state.h"
#include "tracker/traffic_tracker.h"

namespace {

// Standard output through the C library's buffer: a line at a time on a terminal, whole
// blocks when the output goes to a file, so thousands of packet lines cost few writes.
class StandardOutput : public platform::PlainConsole {
 public:
  void Write(std::string_view text) override {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  }
  // The tracker never reads keys from its console; ESC is what an absent keyboard gives.
  platform::KeyStroke ReadKey() override { return platform::KeyStroke{27, 0, false}; }
};

}  // namespace

int main(int argc, char** argv) {
  tracker::TrackerState state;
  state.command_line =
      tracker::CommandLineFromArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (const char* tallyman = std::getenv("TALLYMAN")) state.tallyman = tallyman;
  StandardOutput console;
  platform::SystemClock clock;
  tracker::TerminalScanControl scan_control;
  state.console = &console;
  state.clock = &clock;
  state.scan_control = &scan_control;
  int status = tracker::RunTrafficTracker(state);
  std::fflush(stdout);
  return status;
}

// areasum: the echo traffic tracker.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/processes/clock.h"
#include "platform/processes/environment.h"
#include "platform/processes/ignored_signals.h"
#include "platform/processes/standard_output.h"
#include "tracker/command_line.h"
#include "tracker/terminal_scan_control.h"
#include "tracker/tracker_state.h"
#include "tracker/traffic_tracker.h"

int main(int argc, char** argv) {
  // areasum SHOW | head: the scan still ends and saves what it counted.
  platform::IgnoreBrokenPipe();
  tracker::TrackerState state;
  // Every argument after the program name becomes part of the command line.
  state.command_line =
      tracker::CommandLineFromArguments(std::vector<std::string>(argv + 1, argv + argc));
  state.tallyman = platform::EnvironmentVariable("TALLYMAN");
  platform::BufferedStandardOutput console;
  platform::SystemClock clock;
  tracker::TerminalScanControl scan_control;
  // The state holds only pointers, so the console, clock and scan control live on main's stack and
  // must outlast RunTrafficTracker.
  state.console = &console;
  state.clock = &clock;
  state.scan_control = &scan_control;
  int status = tracker::RunTrafficTracker(state);
  // Flushes the C stdout buffer before the tracker's status becomes the exit code.
  std::fflush(stdout);
  return status;
}

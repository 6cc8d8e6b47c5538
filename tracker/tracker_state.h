// Everything one run of the tracker works with, owned by main and passed by reference: a test
// builds a fresh one with a capturing console, a fixed clock and a scripted scan control.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "common/records/traffic_data.h"
#include "platform/processes/clock.h"
#include "platform/terminal/plain_console.h"
#include "tracker/command_line.h"
#include "tracker/scan_control.h"

namespace tracker {

// Where a failure happened, for the error line: one number per step of the run.
enum TrackerStep : int {
  kStepStart = 0,
  kStepLoad = 100,
  kStepResetStartDay = 110,
  kStepDecode = 120,
  kStepDelete = 200,
  kStepFindPackets = 300,
  kStepReadPacket = 310,
  kStepCountMessages = 320,
  kStepSaveTraffic = 330,
  kStepSummary = 400,
};

// Held in the data directory while a run works on AREASUM.DAT.
inline constexpr char kTrackerLockFileName[] = "AREASUM.LCK";

struct TrackerState {
  TrackerCommandLine command_line;
  std::optional<std::string> tallyman;  // the value of TALLYMAN; none when unset
  std::string data_file;                // data directory + AREASUM.DAT
  common::TrafficData traffic;
  TrackerStep step = kStepStart;
  // How long a run waits for another run on the same data directory to end.
  std::chrono::milliseconds lock_wait{std::chrono::minutes(2)};

  platform::PlainConsole* console = nullptr;
  const platform::Clock* clock = nullptr;
  ScanControl* scan_control = nullptr;

  const char* tallyman_value() const { return tallyman ? tallyman->c_str() : nullptr; }
};

}  // namespace tracker

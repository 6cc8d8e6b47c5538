// The per-net schedule file N<NetKey>.TMS: entries asking the companion processor to send a
// report periodically, each carrying the control lines of the program's <program>.RCF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/node_address.h"

namespace billing {

// Lines 1-4 the destination (0, 0, 0, 0 for the net's echomail forum), 5 the program name,
// 6 the days of the month as typed, 7 the count of control lines, then the control lines.
struct ScheduleEntry {
  common::TypedAddress destination;
  std::string program_name;
  std::string days;
  std::vector<std::string> control_lines;
};

// The entry's lines, each ended by CR LF.
std::string EncodeScheduleEntry(const ScheduleEntry& entry);

// data_dir + "N" + NetKey + ".TMS".
std::string ScheduleFileName(const std::string& data_dir, const common::ZoneNet& net);

// The control lines of data_dir + program + ".RCF": its first line a count of 0 or more in
// digits (blanks around it allowed), then at least that many lines. Nothing when the file is
// missing or does not read so: such a report cannot be scheduled. Other read failures throw.
std::optional<std::vector<std::string>> ReadReportControlFile(const std::string& data_dir,
                                                              std::string_view program_name);

// Appends the whole entry with one write, creating the file when it is missing.
void AppendScheduleEntry(const std::string& schedule_file, const ScheduleEntry& entry);

struct KillResult {
  enum class Outcome { kDone, kDamaged };
  Outcome outcome = Outcome::kDone;
  int removed = 0;
};

// Removes every entry of program_name (compared case-blind, as programs are found) from the
// schedule file: the file is replaced whole by the entries kept (platform::ReplaceFile), so a
// failure at any step leaves the old file or the new one. A file that does not read as whole
// entries is left as it is (kDamaged). A missing file, or one without an entry of the program,
// is not written.
KillResult KillScheduledReports(const std::string& schedule_file, std::string_view program_name);

}  // namespace billing

// The state of one report run: which program, where its files lie, what the command line asked
// for and which net it reports on. One object, built at start-up and read by the body.
#pragma once

#include <string>
#include <string_view>

#include "common/values/node_address.h"
#include "platform/processes/clock.h"

namespace reports {

struct ReportState {
  // The program's own fixed name ("TMR-0001"): it names the .RCF and .TXT whatever the binary
  // was started as, because the report list entry that starts it carries that name.
  std::string program_name;
  // Data directory prefix: TALLYMAN as it is with a separator added, or empty.
  std::string data_dir;
  // Leading blanks removed and a to z upper-cased.
  std::string command_tail;
  // The net the body reports on: the default net of the global record, or the command line's.
  common::ZoneNet report_net;
  const platform::Clock* clock = nullptr;

  // A caller that forwards the report (a schedule run) asks for a title line with "RCF", found
  // anywhere in the tail as every keyword is.
  bool title_requested() const { return command_tail.find("RCF") != std::string::npos; }
  std::string DataFile(std::string_view name) const { return data_dir + std::string(name); }
};

}  // namespace reports

// The start-up shared by the four report programs: the data directory, the net to report on,
// one body, and the exit status that tells a script whether the report was written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/processes/clock.h"
#include "reports/report_state.h"

namespace reports {

struct ReportProgram {
  const char* name;  // "TMR-0001": the fixed upper-case name of its .RCF and .TXT
  void (*write_report)(const ReportState& state);
  const char* what;  // what the report holds, for the usage text
};

// What the start-up found to report on.
enum class ReportNetChoice {
  kNet,            // the ReportNet is set
  kNoNet,          // no default net is configured and the tail names none
  kNumberTooLong,  // the tail holds a number too long for any field of an address
};

// Sets the ReportNet: the default net of the global configuration record, replaced by the
// address of a non-empty command tail (zone and net it leaves out come from the default net).
// A data directory that does not exist is a failure (Path Not Found); a missing configuration
// is read as one without a default net and is not created.
ReportNetChoice StartReportProgram(ReportState& state);

// A command tail that asks for the usage text: "-h", "--help", "/?" or "/H" alone.
bool IsUsageRequest(const std::string& command_tail);
// The usage text of a program, one line per entry.
std::vector<std::string> UsageLines(const ReportProgram& program);

// Runs one program on a prepared state (data directory, command tail, clock). Returns 0 when
// both files are written or the usage text was asked for (on `output`); a failure, or no net to
// report on, is reported on `errors` and gives 1.
int RunReportProgram(const ReportProgram& program, ReportState& state, std::ostream& output,
                     std::ostream& errors);

// main of every report program: command line and TALLYMAN from the process, the system clock.
int ReportProgramMain(const ReportProgram& program, int argc, char** argv);

}  // namespace reports

// The start-up shared by the four report programs: the data directory, the net to report on,
// one body, and the exit status that tells a script whether the report was written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "reports/report_state.h"

namespace reports {

struct ReportProgram {
  const char* name;  // "TMR-0001": the fixed upper-case name of its .RCF and .TXT
  void (*write_report)(const ReportState& state);
};

// Sets the ReportNet: the default net of the global configuration record, replaced by the
// address of a non-empty command tail (zone and net it leaves out come from the default net).
void StartReportProgram(ReportState& state);

// Runs one program on a prepared state (data directory, command tail, clock). Returns 0 when
// both files are written; a failure is reported on `errors` and gives 1.
int RunReportProgram(const ReportProgram& program, ReportState& state, std::ostream& errors);

// main of every report program: command line and TALLYMAN from the process, the system clock.
int ReportProgramMain(const ReportProgram& program, int argc, char** argv);

}  // namespace reports

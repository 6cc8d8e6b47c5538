// The four report programs: each one fixed name and one body on the shared start-up.
#pragma once

#include "reports/report_startup.h"

namespace reports {

extern const ReportProgram kTmr0001;  // financial status of all current members, down marked "D"
extern const ReportProgram kTmr0002;  // write-off list
extern const ReportProgram kTmr0003;  // financial status of active current members
extern const ReportProgram kTmr0004;  // comma-separated contact export

}  // namespace reports

// TMR-0002: the written-off members of a net, in the node-line layout of the status reports.
#pragma once

#include "reports/report_state.h"

namespace reports {

void WriteWriteOffList(const ReportState& state);

}  // namespace reports

// TMR-0004: the text fields of every record of a net, one comma-separated line each, for a
// spreadsheet or a mail merge.
#pragma once

#include <string>
#include <string_view>

#include "reports/report_state.h"

namespace reports {

// A field trimmed as every record text is. A field holding a comma, a double quote or a line
// break is put in double quotes with its double quotes doubled, so that the line keeps its seven
// columns in any spreadsheet; every other field is written as it is.
std::string ContactField(std::string_view field);

void WriteNodeContactList(const ReportState& state);

}  // namespace reports

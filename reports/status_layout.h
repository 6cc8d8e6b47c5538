// The layout the financial status reports and the write-off list share: the head lines, the
// 74-column node line and the coding scheme.
#pragma once

#include <string>

#include "common/records/node_record.h"
#include "common/values/node_address.h"
#include "platform/processes/clock.h"
#include "reports/report_frame.h"

namespace reports {

// The net number of the ReportNet as the titles show it: no zone, no sign blank.
std::string NetNumberText(const common::ZoneNet& report_net);

// "As of May 07, 1993 14:05:09" from the system date and time, centred on 80 columns.
std::string AsOfLine(const platform::Clock& clock);

// The title indented by 29 blanks, the As-of line, an empty line, the column header and its rule.
void AddStatusHead(const std::string& title, const platform::Clock& clock, ReportLines& lines);

// Status code, down mark, address, sysop, balance, fee and echo feed in 74 columns.
std::string NodeLine(const common::NodeRecord& record);

// An empty line, the legend of the status codes, an empty line and the note on the "D" mark.
void AddCodingScheme(ReportLines& lines);

}  // namespace reports

// The ForwardedReportFile Z<dd><mm><ss>.TMZ: a copy of a report that a "FIL*" entry of a pending
// queue asks the companion processor to send.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/processes/clock.h"

namespace billing {

// Line 1 the first report line trimmed (empty for an empty report), then every report line.
std::string ForwardedReportText(const std::vector<std::string>& lines);

// Writes the report as "Z" + the day of the month + the minute + the second + ".TMZ" (Z071405.TMZ
// on the 7th at 14 minutes 5 seconds past any hour), created exclusively: when a file of that name
// exists (another forward of the same second, or an older one a pending entry still names) the
// seconds and then the minutes are stepped to the first free name of the same form. Returns the
// name (without the data directory).
std::string WriteForwardedReportFile(const std::string& data_dir, const platform::Clock& clock,
                                     const std::vector<std::string>& lines);

}  // namespace billing

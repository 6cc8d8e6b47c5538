// The activity log TALLYMAN.LOG: event lines stamped "mm-dd-yy hh:mm:ss" and follow-up lines
// indented by 17 blanks, appended one write per line. The billing program and the tracker
// write the same form.
#pragma once

#include <string>
#include <string_view>

#include "platform/processes/clock.h"

namespace common {

inline constexpr char kLogFileName[] = "TALLYMAN.LOG";
// Where a follow-up line starts its text: in place of the date, the blank and the time.
inline constexpr std::string_view kLogFollowUpIndent = "                 ";

// "mm-dd-yy hh:mm:ss": the first six characters of the date text, its last two, a blank, the
// time.
std::string LogStamp(const platform::Clock& clock);

// Appends the complete line (stamp and text already formed) to log_directory + TALLYMAN.LOG.
void WriteLogLine(const std::string& log_directory, std::string_view line);

}  // namespace common

// SHOW: the traffic of every echo since the start day, with averages per message and per day,
// the totals and the average echo, on the console.
#pragma once

#include "tracker/tracker_state.h"

namespace tracker {

void ShowTrafficSummary(TrackerState& state);

// The day number as mm-dd-yyyy with the century of today's date text: day numbers keep only
// two digits of the year, and every day the file holds lies in today's century (a later one
// is reset to today when the file is loaded).
std::string DateInCenturyOf(int64_t day, const std::string& today_text);

}  // namespace tracker

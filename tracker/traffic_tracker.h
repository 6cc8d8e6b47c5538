// The tracker's main procedure and its failure handler: banner, help, the data directory,
// loading AREASUM.DAT with the start-day reset, DELETE:, and the dispatch to SCAN and SHOW.
#pragma once

#include <string>

#include "tracker/tracker_state.h"

namespace tracker {

// Runs the whole program; returns the exit status: 0 on a normal end, 1 after the error line.
int RunTrafficTracker(TrackerState& state);

// Loads the data file into state.traffic. A missing file is created empty and reads as a start
// day of today; a start day after today is set to today and written back at once.
void LoadTrafficData(TrackerState& state);

// Removes the echo's record and rewrites the file; says so when there is no such echo.
void DeleteEcho(TrackerState& state, const std::string& tag);

// The console's error line and the log's error line for a failure with this code at the
// current step; both name what it concerns when known: the file or directory, and where in it
// ("/srv/fido/AREASUM.DAT: damaged at byte 17").
void OnTrackerError(TrackerState& state, int code, const std::string& subject = {});

}  // namespace tracker

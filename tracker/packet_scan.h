// SCAN: counts every mail packet (*.PKT) of one directory into the traffic data and rewrites
// AREASUM.DAT once at the end. Packets are only read, so a packet scanned twice counts twice.
#pragma once

#include <cstdint>
#include <string>

#include "tracker/tracker_state.h"

namespace tracker {

void ScanMailPackets(TrackerState& state);

// The end of a packet's console line: " 12 counted in 0 seconds (%240.00/second)". Below 0.05
// seconds the time counts as 0.05.
std::string CountedLine(int64_t messages, float elapsed_seconds);

}  // namespace tracker

// The echomap of a net read as a feed tree: which node gets its echomail from which. A pure
// reading of the lines, so every rule of the picture can be tested without files or records.
#pragma once

#include <string>
#include <vector>

namespace billing {

// A node and its feeder as node numbers within the net being imported.
struct EchomapFeed {
  int line_number;  // from 1
  int node;
  int point;
  int feeder_node;
  int feeder_point;
  bool operator==(const EchomapFeed&) const = default;
};

struct EchomapReading {
  std::vector<EchomapFeed> feeds;
  // Lines that looked like node lines but could not be read safely; no record is touched for
  // them.
  int skipped_lines = 0;
  int first_skipped_line = 0;  // 0 when none was skipped
};

// Reads the lines of an echomap. Comments (";" in column 1), lines of 0 to 2 characters and
// section lines ("ECHOMAP NET " and more) are not node lines; a section line forgets the hub.
// Every other line is a node of depth 1 to 4 by its length (3-22, 23-42, 43-62, 63-82), with its
// node number in the four columns of its band (3, 23, 43, 63 on). The first depth-1 node of a
// section is its hub and is not fed; every other node is fed by the hub (depth 1) or by the last
// node read one depth above it.
//
// A node line is skipped when its band holds no whole node number (digits, or digits "." digits
// for a point), when a digit or "." stands right before the band (the number began earlier),
// when anything but blanks follows the band, when it is 83 characters or longer, or when no node
// of the depth above was read before it.
EchomapReading ReadEchomapLines(const std::vector<std::string>& lines);

}  // namespace billing

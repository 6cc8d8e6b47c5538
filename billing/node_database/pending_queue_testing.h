// For tests of every feature that appends to a pending queue: the queue file read back into its
// entries, checked against the column form the companion processor relies on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/values/node_address.h"

namespace billing::testing {

struct ParsedPendingEntry {
  // The four address numbers as read from their print zones.
  double zone = 0;
  double net = 0;
  double node = 0;
  double point = 0;
  std::string keyword;      // from column 57 to the end of line 1
  std::string date;         // line 2 as written
  std::string number_text;  // line 3 as written, blanks included
  double number = 0;        // line 3 read as a number
};

// Reads the bytes of a queue file. Throws std::runtime_error naming the line when the file is not
// whole CR LF lines in groups of three, a print zone does not hold one plain number padded to 14
// columns, the date is neither mm-dd-yyyy nor mm-dd-yy, or line 3 is not one plain number.
std::vector<ParsedPendingEntry> ParsePendingQueue(std::string_view bytes);

// The queue of net in data_dir (a prefix ending in "/"), read and parsed; no file gives no
// entries.
std::vector<ParsedPendingEntry> ReadPendingQueue(const std::string& data_dir,
                                                 const common::ZoneNet& net);

}  // namespace billing::testing

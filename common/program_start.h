// What every program of the system reads from its start: the data directory from TALLYMAN and
// the command line, by one rule for all of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace common {

// The command line as the programs read it: the words joined by blanks, leading blanks removed,
// a to z upper-cased.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments);

// The data directory prefix from the value of TALLYMAN (none when unset): the value as it is with
// a separator added, or empty for the current directory. Linux paths have case, so the value is
// never upper-cased.
std::string DataDirectoryFromEnvironment(const std::optional<std::string>& value);

}  // namespace common

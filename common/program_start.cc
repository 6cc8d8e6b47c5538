/*
 * Turns a program's arguments and the TALLYMAN value into the command line string and the data
 * directory prefix.
 */
#include "common/program_start.h"

#include "common/values/value_routines.h"

namespace common {

std::string CommandLineFromArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  // When no non-blank character is found, npos selects the whole length, so an all-blank line
  // becomes empty.
  line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                 : line.find_first_not_of(' '));
  return UpperCase(line);
}

std::string DataDirectoryFromEnvironment(const std::optional<std::string>& value) {
  if (!value || value->empty()) return {};
  std::string directory = *value;
  char last = directory.back();
  // "/home/Fido/data" becomes "/home/Fido/data\"; a value already ending in either separator stays
  // as it is.
  if (last != '\\' && last != '/') directory += '\\';
  return directory;
}

}  // namespace common

// An open nodelist or pointlist: its lines, read one at a time as the compiler scans them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace billing {

class NodelistReader {
 public:
  // Reads the whole list; a file that cannot be read is a failure (a missing one 53). Lines end
  // with CR LF or LF; a ^Z byte ends the list.
  explicit NodelistReader(std::string_view dos_name);
  // The lines of a list already read.
  explicit NodelistReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // The next line, or false at the end of the list.
  bool ReadLine(std::string& line);

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace billing

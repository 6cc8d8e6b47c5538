// An open nodelist or pointlist: its lines, read one at a time as the compiler scans them, and
// the field of a line (FTS-0005: keyword, number, further fields) that is read as a number.
#pragma once

#include <optional>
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

// The number field: the text between the first and the second comma (to the end of the line
// when there is no second one); empty when the line has no comma.
std::string_view NumberField(std::string_view line);

// A number field that is a whole number from lowest to highest: digits only, blanks around
// them allowed. Anything else ("NaN", "inf", "0x10", "16abc", "25.5", an empty field) is none,
// never the number its leading characters spell.
std::optional<int> WholeNumber(std::string_view field, int lowest, int highest);

}  // namespace billing

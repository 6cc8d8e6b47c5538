/*
 * Holds a whole nodelist or pointlist in memory and hands out its lines in order, moving each one
 * out so it is read only once. The two free functions take a line's second comma-separated field
 * and accept it only as a bounded run of digits.
 */
#include "billing/compiler/nodelist_reader.h"

#include <string>
#include <utility>

#include "common/values/value_routines.h"
#include "platform/files/text_file.h"

namespace billing {

NodelistReader::NodelistReader(std::string_view dos_name)
    : lines_(platform::ReadTextLines(dos_name)) {}

bool NodelistReader::ReadLine(std::string& line) {
  if (next_ >= lines_.size()) return false;
  line = std::move(lines_[next_++]);
  return true;
}

std::string_view NumberField(std::string_view line) {
  size_t first = line.find(',');
  if (first == std::string_view::npos) return {};
  size_t second = line.find(',', first + 1);
  return line.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

std::optional<int> WholeNumber(std::string_view field, int lowest, int highest) {
  std::string text = common::TrimText(field);
  // Nine digits at most keep std::stoi below the int limit, so it cannot throw on a long field.
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  int value = std::stoi(text);
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

}  // namespace billing

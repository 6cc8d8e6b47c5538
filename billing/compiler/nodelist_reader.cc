#include "billing/compiler/nodelist_reader.h"

#include <utility>

#include "platform/text_file.h"

namespace billing {

NodelistReader::NodelistReader(std::string_view dos_name)
    : lines_(platform::ReadTextLines(dos_name)) {}

bool NodelistReader::ReadLine(std::string& line) {
  if (next_ >= lines_.size()) return false;
  line = std::move(lines_[next_++]);
  return true;
}

}  // namespace billing

#include "billing/echomap/echomap_lines.h"

#include <array>
#include <optional>
#include <string_view>

#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr size_t kBandWidth = 20;
constexpr size_t kNumberWidth = 4;
constexpr size_t kLongestNodeLine = 82;

struct NodeNumber {
  int node;
  int point;
};

std::optional<int> Digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "12" or "12.1"; the band is four columns wide, so the numbers stay small.
std::optional<NodeNumber> ReadNodeNumber(std::string_view text) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    std::optional<int> node = Digits(text);
    if (!node) return std::nullopt;
    return NodeNumber{*node, 0};
  }
  std::optional<int> node = Digits(text.substr(0, dot));
  std::optional<int> point = Digits(text.substr(dot + 1));
  if (!node || !point) return std::nullopt;
  return NodeNumber{*node, *point};
}

bool IsSectionLine(std::string_view line) {
  return line.size() > 12 && common::UpperCase(line.substr(0, 12)) == "ECHOMAP NET ";
}

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

EchomapReading ReadEchomapLines(const std::vector<std::string>& lines) {
  EchomapReading reading;
  std::optional<NodeNumber> hub;
  // The last node read at each depth, 1 to 3: the feeders of the depth below.
  std::array<std::optional<NodeNumber>, 4> last{};

  auto skip = [&](int line_number) {
    if (reading.skipped_lines++ == 0) reading.first_skipped_line = line_number;
  };

  for (size_t i = 0; i < lines.size(); ++i) {
    const int line_number = static_cast<int>(i) + 1;
    std::string_view line = lines[i];
    line = line.substr(0, line.find_last_not_of(' ') + 1);  // npos + 1: all blanks, empty
    if (!line.empty() && line[0] == ';') continue;
    if (line.size() <= 2) continue;
    if (IsSectionLine(line)) {
      hub.reset();
      continue;
    }
    if (line.size() > kLongestNodeLine) {
      skip(line_number);
      continue;
    }
    const size_t depth = (line.size() - 3) / kBandWidth + 1;
    const size_t band = 2 + (depth - 1) * kBandWidth;  // from 0
    // The line ends inside the band, so nothing follows it once the band is its last part;
    // a longer line has text after the four number columns.
    if (line.size() > band + kNumberWidth || IsDigitOrPoint(line[band - 1])) {
      skip(line_number);
      continue;
    }
    std::optional<NodeNumber> number = ReadNodeNumber(common::TrimBlanks(line.substr(band)));
    if (!number) {
      skip(line_number);
      continue;
    }
    std::optional<NodeNumber> feeder;
    if (depth == 1) {
      if (!hub) {
        hub = number;
        last[1] = number;
        continue;
      }
      feeder = hub;
    } else {
      feeder = last[depth - 1];
      if (!feeder) {
        skip(line_number);
        continue;
      }
    }
    if (depth < last.size()) last[depth] = number;
    reading.feeds.push_back(
        {line_number, number->node, number->point, feeder->node, feeder->point});
  }
  return reading;
}

}  // namespace billing

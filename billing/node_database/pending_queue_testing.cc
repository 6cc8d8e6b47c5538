#include "billing/node_database/pending_queue_testing.h"

#include <stdexcept>

#include "billing/node_database/pending_queue.h"
#include "common/numbers/number_text.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"

namespace billing::testing {

namespace {

constexpr size_t kZoneWidth = 14;
// The four zones fill columns 1 to 56, so the keyword starts at index 56.
constexpr size_t kKeywordColumn = 4 * kZoneWidth;

[[noreturn]] void Malformed(size_t line_number, const std::string& why) {
  throw std::runtime_error("queue line " + std::to_string(line_number) + ": " + why);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain number: a blank or "-", then digits with at most one point (or an exponent form),
// then one blank.
bool IsPlainNumber(std::string_view text) {
  // The sign position and the last blank are both required: " 12 " and "-5 " pass, while "12" and
  // " 12" do not. " . " fails because it has no digit.
  if (text.size() < 3 || (text[0] != ' ' && text[0] != '-') || text.back() != ' ') return false;
  std::string_view body = text.substr(1, text.size() - 2);
  bool digit = false;
  for (char c : body) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c != '.' && c != 'E' && c != 'D' && c != '+' && c != '-') {
      return false;
    }
  }
  return digit;
}

double ZoneNumber(std::string_view line, size_t zone, size_t line_number) {
  std::string_view text = line.substr(zone * kZoneWidth, kZoneWidth);
  // The number ends at the first blank after the sign position. For " 250" padded to 14, end is 4,
  // so " 250 " is checked and the rest of the zone must be blank.
  size_t end = text.find(' ', 1);
  if (end == std::string_view::npos || !IsPlainNumber(text.substr(0, end + 1)) ||
      text.find_first_not_of(' ', end) != std::string_view::npos) {
    Malformed(line_number,
              "print zone " + std::to_string(zone + 1) + " is \"" + std::string(text) + "\"");
  }
  return common::NumericValue(text);
}

bool IsDate(std::string_view text) {
  if (text.size() != 8 && text.size() != 10) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 2 || i == 5;
    if (dash ? text[i] != '-' : !IsDigit(text[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<ParsedPendingEntry> ParsePendingQueue(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    // The last line too must end in CR LF, and the error names the line being read.
    if (end == std::string_view::npos) Malformed(lines.size() + 1, "no CR LF at its end");
    std::string_view line = bytes.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      Malformed(lines.size() + 1, "a lone CR or LF");
    }
    lines.push_back(line);
    start = end + 2;
  }
  if (lines.size() % 3 != 0) Malformed(lines.size(), "the last entry is not three lines");

  std::vector<ParsedPendingEntry> entries;
  for (size_t first = 0; first < lines.size(); first += 3) {
    const size_t line_number = first + 1;
    std::string_view address = lines[first];
    // This check also makes each of the four zones a full 14 characters for ZoneNumber.
    if (address.size() < kKeywordColumn) Malformed(line_number, "shorter than 56 columns");
    ParsedPendingEntry entry;
    entry.zone = ZoneNumber(address, 0, line_number);
    entry.net = ZoneNumber(address, 1, line_number);
    entry.node = ZoneNumber(address, 2, line_number);
    entry.point = ZoneNumber(address, 3, line_number);
    entry.keyword = std::string(address.substr(kKeywordColumn));
    entry.date = std::string(lines[first + 1]);
    if (!IsDate(entry.date)) Malformed(line_number + 1, "not a date: \"" + entry.date + "\"");
    entry.number_text = std::string(lines[first + 2]);
    if (!IsPlainNumber(entry.number_text)) {
      Malformed(line_number + 2, "not a plain number: \"" + entry.number_text + "\"");
    }
    entry.number = common::NumericValue(entry.number_text);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<ParsedPendingEntry> ReadPendingQueue(const std::string& data_dir,
                                                 const common::ZoneNet& net) {
  std::string name = data_dir + PendingQueueFileName(net);
  if (!platform::FileExists(name)) return {};
  return ParsePendingQueue(platform::ReadWholeFile(name));
}

}  // namespace billing::testing

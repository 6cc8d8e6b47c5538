/*
 * Builds the lines of a net's compile report and appends them to the report file. Headings come
 * back ending in CR LF, while entry lines come back without a line end. SystemLine lays out the
 * fixed columns that new-record lines and up/down lines share. ReportWriter gathers text in
 * pending_ and Write appends all of it at length_ in one write, opening the file at the first
 * Write that has text. That first Write also reads the file's last two bytes, so that a line left
 * without its line end is finished before the new block starts.
 */
#include "billing/compiler/compile_report.h"

#include <algorithm>
#include <span>

#include "billing/compiler/compile_session.h"
#include "common/numbers/money.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// Appends text cut or blank-padded to width.
void AppendFixed(std::string& line, std::string_view text, size_t width) {
  // After the cut, text.size() is at most width, so the padding count cannot wrap. For example,
  // "2:250/4.0" at width 15 gets 6 blanks.
  text = text.substr(0, width);
  line += text;
  line.append(width - text.size(), ' ');
}

std::string PaddedAddress(const common::NodeAddress& address) {
  return common::FixedText(common::FormatAddress(address), 15);
}

// Names are cut to 25 characters but never padded; a shorter name stays as it is.
std::string_view CutName(std::string_view name) { return common::TrimTextView(name).substr(0, 25); }

// The address (padded to 15, or as it is), two blanks, the trimmed system name padded to 25,
// "  Sysop: " and the trimmed sysop name cut to 25: the line of a new record, and of a system
// that came back up or went down. Made in one string: a compilation writes one per new node.
std::string SystemLine(const common::NodeAddress& address, bool pad_address,
                       std::string_view system_name, std::string_view sysop_name) {
  std::string line;
  // This is room for the longest padded layout. An unpadded address longer than 15 characters
  // simply grows the string.
  line.reserve(15 + 2 + 25 + 9 + 25);
  const std::string address_text = common::FormatAddress(address);
  // New-record lines pad the address and state lines do not. A gone-down line reads "2:250/5.0",
  // two blanks, "FIFTH BBS" padded to 25, then "  Sysop: FIFTH SYSOP".
  if (pad_address) {
    AppendFixed(line, address_text, 15);
  } else {
    line += address_text;
  }
  line += "  ";
  AppendFixed(line, common::TrimTextView(system_name), 25);
  line += "  Sysop: ";
  line += CutName(sysop_name);
  return line;
}

}  // namespace

std::string NodelistReportHead(int nodelist_number, std::string_view date_text,
                               std::string_view time_text) {
  // The leading CR LF leaves a blank line between this block and the one before it. The head ends
  // with the new-nodes heading and its dashes.
  return "\r\nTALLYNET SYSTEM -- NODELIST COMPILATION REPORT\r\nNodelist: NODELIST." +
         NodelistExtension(nodelist_number) + "\r\nCompiled: " + std::string(date_text) + " " +
         std::string(time_text) +
         "\r\n\r\nNEW NODES ADDED TO BILLING LIST\r\n-------------------------------\r\n";
}

std::string PointlistReportHead(std::string_view boss) {
  return "\r\nPOINTLIST COMPILATION FOR " + std::string(boss) +
         "\r\n\r\nNEW NODES ADDED TO BILLING LIST\r\n-------------------------------\r\n";
}

std::string BackUpHeading() {
  // The dash count equals the heading's length, 43 here and 34 below, so the underline matches the
  // text.
  return "\r\nSYSTEMS THAT WERE DOWN THAT ARE NOW BACK UP\r\n" + std::string(43, '-') + "\r\n";
}

std::string GoneDownHeading() {
  return "\r\nACTIVE SYSTEMS THAT HAVE GONE DOWN\r\n" + std::string(34, '-') + "\r\n";
}

std::string NewRecordLine(const common::NodeAddress& address, std::string_view system_name,
                          std::string_view sysop_name) {
  return SystemLine(address, true, system_name, sysop_name);
}

std::string SysopChangedLine(const common::NodeAddress& address, std::string_view old_name,
                             std::string_view new_name) {
  // Only the old name is trimmed and cut; the new name goes in as given.
  return PaddedAddress(address) + " changed sysop from " + std::string(CutName(old_name)) + " to " +
         std::string(new_name);
}

std::string SystemChangedLine(const common::NodeAddress& address, std::string_view old_name,
                              std::string_view new_name) {
  return PaddedAddress(address) + " changed BBS name from " + std::string(CutName(old_name)) +
         " to " + std::string(new_name);
}

std::string HubChangedLine(const common::NodeAddress& address, bool hub_now) {
  // Unlike the other changed lines, this text follows the padded address with no blank between
  // them.
  return PaddedAddress(address) + (hub_now ? "Given Admin-Hub Status" : "Admin-Hub Status Removed");
}

std::string NodelistLineChangedLine(const common::NodeAddress& address) {
  return PaddedAddress(address) + "Nodelist entry was changed";
}

std::string SystemStateLine(const common::NodeAddress& address, std::string_view system_name,
                            std::string_view sysop_name) {
  return SystemLine(address, false, system_name, sysop_name);
}

std::string RefusedEntryLine(std::string_view address_text, bool point_number) {
  return std::string(address_text) + (point_number ? " invalid point number - not compiled"
                                                   : " invalid node number - not compiled");
}

std::string DuplicateRecordLine(const common::NodeAddress& address, int64_t kept, int64_t dropped) {
  return PaddedAddress(address) + " stood twice in the node file: record " + std::to_string(kept) +
         " kept, record " + std::to_string(dropped) + " marked deleted";
}

std::string TwoAccountsLine(const common::NodeAddress& address, float kept_balance,
                            float dropped_balance) {
  // The 16 blanks line this up under the text of the DuplicateRecordLine before it, for example
  // "kept balance $30.00, deleted balance -$12.50".
  return std::string(16, ' ') + "both held account data: kept balance " +
         common::FormatMoney(kept_balance) + ", deleted balance " +
         common::FormatMoney(dropped_balance) + " -- check " + common::FormatAddress(address) +
         " by hand";
}

void ReportWriter::Add(std::string_view line) {
  pending_ += line;
  pending_ += "\r\n";
}

void ReportWriter::AddText(std::string_view text) { pending_ += text; }

void ReportWriter::Write() {
  // With nothing pending, the file is neither opened nor created.
  if (pending_.empty()) return;
  if (!file_) file_.emplace(file_name_, 1);
  // The tail is checked only once. Later writes trust length_ instead of reading the file length
  // again.
  if (!started_) {
    started_ = true;
    length_ = file_->length_bytes();
    // An empty file gives an empty tail and a zero-byte read at offset 0.
    std::string tail(static_cast<size_t>(std::min<int64_t>(length_, 2)), '\0');
    file_->ReadBytes(length_ - static_cast<int64_t>(tail.size()),
                     std::span(reinterpret_cast<uint8_t*>(tail.data()), tail.size()));
    // A tail of "\r" needs only LF to complete CR LF. A tail such as "BB" needs a full CR LF. A
    // tail of CR LF, or an empty file, needs nothing.
    if (tail.ends_with('\r')) {
      pending_.insert(0, "\n");
    } else if (!tail.empty() && !tail.ends_with("\r\n")) {
      pending_.insert(0, "\r\n");
    }
  }
  file_->WriteBytes(length_,
                    std::span(reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size()));
  length_ += static_cast<int64_t>(pending_.size());
  // Clearing keeps the next Write from appending the same text again.
  pending_.clear();
}

}  // namespace billing

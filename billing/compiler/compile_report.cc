#include "billing/compiler/compile_report.h"

#include "billing/compiler/compile_session.h"
#include "common/record_bytes.h"
#include "common/value_routines.h"
#include "platform/text_file.h"

namespace billing {

namespace {

std::string PaddedAddress(const common::NodeAddress& address) {
  return common::FixedText(common::FormatAddress(address), 15);
}

std::string CutName(std::string_view name) { return common::TrimText(name).substr(0, 25); }

}  // namespace

std::string NodelistReportHead(int nodelist_number, std::string_view date_text,
                               std::string_view time_text) {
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
  return "\r\nSYSTEMS THAT WERE DOWN THAT ARE NOW BACK UP\r\n" + std::string(43, '-') + "\r\n";
}

std::string GoneDownHeading() {
  return "\r\nACTIVE SYSTEMS THAT HAVE GONE DOWN\r\n" + std::string(34, '-') + "\r\n";
}

std::string NewRecordLine(const common::NodeAddress& address, std::string_view system_name,
                          std::string_view sysop_name) {
  return PaddedAddress(address) + "  " + common::FixedText(common::TrimText(system_name), 25) +
         "  Sysop: " + CutName(sysop_name);
}

std::string SysopChangedLine(const common::NodeAddress& address, std::string_view old_name,
                             std::string_view new_name) {
  return PaddedAddress(address) + " changed sysop from " + CutName(old_name) + " to " +
         std::string(new_name);
}

std::string SystemChangedLine(const common::NodeAddress& address, std::string_view old_name,
                              std::string_view new_name) {
  return PaddedAddress(address) + " changed BBS name from " + CutName(old_name) + " to " +
         std::string(new_name);
}

std::string HubChangedLine(const common::NodeAddress& address, bool hub_now) {
  return PaddedAddress(address) + (hub_now ? "Given Admin-Hub Status" : "Admin-Hub Status Removed");
}

std::string NodelistLineChangedLine(const common::NodeAddress& address) {
  return PaddedAddress(address) + "Nodelist entry was changed";
}

std::string SystemStateLine(const common::NodeAddress& address, std::string_view system_name,
                            std::string_view sysop_name) {
  return common::FormatAddress(address) + "  " +
         common::FixedText(common::TrimText(system_name), 25) + "  Sysop: " + CutName(sysop_name);
}

std::string RefusedEntryLine(std::string_view address_text, bool point_number) {
  return std::string(address_text) + (point_number ? " invalid point number - not compiled"
                                                   : " invalid node number - not compiled");
}

std::string DuplicateRecordLine(const common::NodeAddress& address, int64_t kept, int64_t dropped) {
  return PaddedAddress(address) + " stood twice in the node file: record " + std::to_string(kept) +
         " kept, record " + std::to_string(dropped) + " marked deleted";
}

void ReportWriter::Add(std::string_view line) {
  pending_ += line;
  pending_ += "\r\n";
}

void ReportWriter::AddText(std::string_view text) { pending_ += text; }

void ReportWriter::Write() {
  if (pending_.empty()) return;
  // AppendTextLine adds the last line end back, in the same write.
  std::string_view block(pending_);
  if (block.ends_with("\r\n")) block.remove_suffix(2);
  platform::AppendTextLine(file_name_, block);
  pending_.clear();
}

}  // namespace billing

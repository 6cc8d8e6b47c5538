// The lines of a net's compile report N<NetKey>.NLR: every compilation appends one block of
// them, naming the records it added and changed and the systems that went down or came back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/values/node_address.h"
#include "platform/files/record_file.h"

namespace billing {

inline constexpr char kRecordUpdatedLine[] =
    "                The database records were updated with new information";

// The head of a nodelist compilation's block, each line ended by CR LF.
std::string NodelistReportHead(int nodelist_number, std::string_view date_text,
                               std::string_view time_text);
// The head of a pointlist compilation's block; boss is the boss address as the caller gave it.
std::string PointlistReportHead(std::string_view boss);
// The two headings that close a nodelist compilation's entry lines, each with its dashes.
std::string BackUpHeading();
std::string GoneDownHeading();

// The entry lines, without their line end. Names are given as stored or as the list spells
// them; the lines trim and cut them.
std::string NewRecordLine(const common::NodeAddress& address, std::string_view system_name,
                          std::string_view sysop_name);
std::string SysopChangedLine(const common::NodeAddress& address, std::string_view old_name,
                             std::string_view new_name);
std::string SystemChangedLine(const common::NodeAddress& address, std::string_view old_name,
                              std::string_view new_name);
std::string HubChangedLine(const common::NodeAddress& address, bool hub_now);
std::string NodelistLineChangedLine(const common::NodeAddress& address);
// A system that came back up or went down.
std::string SystemStateLine(const common::NodeAddress& address, std::string_view system_name,
                            std::string_view sysop_name);
// A second live record of one address, marked deleted so that only the kept one remains.
std::string DuplicateRecordLine(const common::NodeAddress& address, int64_t kept, int64_t dropped);
// The line after it when both records held account data: both balances, and the node to check
// by hand, since the amounts are not merged.
std::string TwoAccountsLine(const common::NodeAddress& address, float kept_balance,
                            float dropped_balance);

// An entry that is not compiled because its number cannot be a node (0 to 9999) or a point
// (1 to 32767) of the net: address_text is the address as the list spells it.
std::string RefusedEntryLine(std::string_view address_text, bool point_number);

// A net's compile report as a compilation writes it: lines gather here and reach the file with
// one append when Write is called. The compiler writes them before the records they describe,
// so that a compilation stopped in between repeats a line when it runs again and never loses
// one. The file stays open until the writer goes.
class ReportWriter {
 public:
  // The file is opened at the first Write.
  explicit ReportWriter(std::string file_name) : file_name_(std::move(file_name)) {}
  // The file opened already.
  explicit ReportWriter(platform::RecordFile file) : file_(std::move(file)) {}
  void Add(std::string_view line);      // one line, without its line end
  void AddText(std::string_view text);  // lines each ended by CR LF
  // Appends what was added. The first write ends a last line that a stop left without its
  // CR LF (a disk that filled in the middle of a line), so the next line never runs on from it.
  void Write();
  // The file, once the first Write has opened it.
  const platform::RecordFile* file() const { return file_ ? &*file_ : nullptr; }

 private:
  std::string file_name_;
  std::string pending_;
  std::optional<platform::RecordFile> file_;
  bool started_ = false;
  int64_t length_ = 0;
};

}  // namespace billing

/*
 * Builds, reads and edits a net's reference list, a text file with one line per record whose first
 * 20 characters carry the node address. ReferenceListLine fixes the column layout, and
 * AppendReferenceLine adds one such line. RemoveReferenceLines reads every line, drops those whose
 * trimmed address column matches, and writes the rest back as one replacement of the file.
 */
#include "billing/node_database/reference_list.h"

#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

constexpr size_t kAddressColumnWidth = 20;

std::string ListFileName(const BillingState& state, const common::ZoneNet& net) {
  return common::ReferenceListFileName(state.data_dir, net);
}

// A line shorter than 20 characters gives all of it. Trailing blanks are cut so that a plain
// address text such as "2:250/5" matches its padded column.
std::string AddressColumn(std::string_view line) {
  std::string column(line.substr(0, kAddressColumnWidth));
  while (!column.empty() && column.back() == ' ') column.pop_back();
  return column;
}

}  // namespace

std::string ReferenceListLine(const common::NodeRecord& record) {
  return common::FixedText(common::FormatAddress(record.address), kAddressColumnWidth) +
         common::FixedText(record.sysop_name, common::kNameWidth) + " " +
         common::FixedText(record.system_name, common::kNameWidth);
}

std::vector<std::string> ReadReferenceList(const BillingState& state, const common::ZoneNet& net) {
  const std::string name = ListFileName(state, net);
  if (!platform::FileExists(name)) return {};
  return platform::ReadTextLines(name);
}

void AppendReferenceLine(const BillingState& state, const common::ZoneNet& net,
                         const common::NodeRecord& record) {
  platform::AppendTextLine(ListFileName(state, net), ReferenceListLine(record));
}

void RemoveReferenceLines(const BillingState& state, const common::ZoneNet& net,
                          std::string_view address_text) {
  std::vector<std::string> kept;
  // A missing file reads as no lines, so the list is then written back with no lines.
  for (std::string& line : ReadReferenceList(state, net)) {
    if (AddressColumn(line) != address_text) kept.push_back(std::move(line));
  }
  platform::ReplaceFile(ListFileName(state, net), platform::JoinCrLfLines(kept));
}

}  // namespace billing

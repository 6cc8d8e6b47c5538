#include "reports/index_walk.h"

#include <vector>

#include "common/records/node_index.h"
#include "common/records/record_bytes.h"

namespace reports {

void IndexWalk(const platform::RecordFile& node_file, const platform::RecordFile& node_index,
               const std::function<void(std::span<const uint8_t> record)>& visit) {
  // A report that left out a record would misstate the net: every record the index names must
  // be there, whole, before the first line is made.
  common::CheckNodeFileSizes(node_file, node_index);
  const int64_t record_count = common::WholeNodeRecordCount(node_file);
  // The index is small (20,000 bytes plus two per point) and is read in one piece.
  std::vector<uint8_t> words(static_cast<size_t>(node_index.length_bytes() / 2 * 2));
  if (words.empty()) return;
  node_index.ReadBytes(0, words);
  for (size_t offset = 0; offset < words.size(); offset += 2) {
    common::NamedNodeRecord(common::GetInt16(words, offset), record_count, node_file);
  }
  std::vector<uint8_t> record(static_cast<size_t>(node_file.record_size()));
  for (size_t offset = 0; offset < words.size(); offset += 2) {
    const int64_t record_number = common::GetInt16(words, offset);
    if (record_number == 0) continue;
    node_file.ReadRecord(record_number, record);
    visit(record);
  }
}

}  // namespace reports

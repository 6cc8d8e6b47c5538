#include "reports/index_walk.h"

#include <vector>

#include "common/records/node_index.h"

namespace reports {

void IndexWalk(const platform::RecordFile& node_file, const platform::RecordFile& node_index,
               const std::function<void(std::span<const uint8_t> record)>& visit) {
  // A report that left out a record would misstate the net: every record the index names must
  // be there, whole, before the first line is made.
  const std::vector<int64_t> record_numbers = common::IndexedRecordNumbers(node_file, node_index);
  std::vector<uint8_t> record(static_cast<size_t>(node_file.record_size()));
  for (const int64_t record_number : record_numbers) {
    if (record_number == 0) continue;
    node_file.ReadRecord(record_number, record);
    visit(record);
  }
}

}  // namespace reports

/*
 * Scans a net's node file and pairs each live record with the earlier record that holds the same
 * zone:net:node.point address. For each address, the record with account data stands, and
 * otherwise the later one stands. A final pass points every pair at the record still standing.
 * DropDuplicateRecords then takes that list and writes -1 into the dropped records' DeletedFlag.
 */
#include "billing/accounts/duplicate_records.h"

#include <map>
#include <span>

#include "common/node_index.h"
#include "common/node_record.h"
#include "common/record_bytes.h"
#include "platform/record_file.h"

namespace billing {

namespace {

// A history entry, a balance or a payment: the record has been worked on by someone.
bool HasAccountData(const common::NodeRecord& record) {
  // Any non-zero balance, a payment date with a month set, or any history entry that is not all
  // zero counts as account data.
  if (record.balance != 0.0f || record.last_payment_date.month != 0) return true;
  for (const common::HistoryEntry& entry : record.history) {
    if (entry.entry_type != 0 || entry.date.month != 0 || entry.amount != 0.0f) return true;
  }
  return false;
}

// The defaulted <=> orders keys field by field, which std::map needs.
struct AddressKey {
  int16_t zone, net, node, point;
  auto operator<=>(const AddressKey&) const = default;
};

common::NodeRecord ReadRecord(const platform::RecordFile& node_file, int64_t record_number) {
  std::vector<uint8_t> bytes(common::kNodeRecordSize);
  node_file.ReadRecord(record_number, bytes);
  return common::DecodeNodeRecord(bytes);
}

}  // namespace

std::vector<DuplicateRecord> FindDuplicateRecords(std::string_view data_dir, float zone,
                                                  float net) {
  platform::RecordFile node_file(common::NodeFileName(data_dir, zone, net),
                                 common::kNodeRecordSize);
  // The record standing for each address so far.
  std::map<AddressKey, int64_t> standing;
  std::vector<DuplicateRecord> duplicates;
  common::ForEachNodeRecord(node_file, [&](int64_t record_number, std::span<uint8_t> bytes) {
    const common::NodeAddress address = common::GetNodeAddress(bytes, common::kNodeAddressOffset);
    // Records with zone 0 and records already flagged deleted are not counted as addresses.
    if (address.zone == 0 || common::GetInt16(bytes, common::kDeletedFlagOffset) == -1) return;
    // try_emplace inserts only the first record of an address; for a later one it leaves the map
    // unchanged and returns the standing entry.
    auto [at, first] = standing.try_emplace(
        AddressKey{address.zone, address.net, address.node, address.point}, record_number);
    if (first) return;
    // Rare enough to read both whole.
    const bool earlier_has_data = HasAccountData(ReadRecord(node_file, at->second));
    const bool later_has_data = HasAccountData(common::DecodeNodeRecord(bytes));
    // If neither record or both have data, the later one replaces the standing one. For example,
    // records 3 and 8 with no data give {kept 8, dropped 3}, and 8 now stands.
    if (earlier_has_data && !later_has_data) {
      duplicates.push_back(DuplicateRecord{address, at->second, record_number});
    } else {
      duplicates.push_back(DuplicateRecord{address, record_number, at->second});
      at->second = record_number;
    }
  });
  // A record kept at first and dropped later is dropped; what stands at the end is kept.
  for (DuplicateRecord& duplicate : duplicates) {
    const common::NodeAddress& a = duplicate.address;
    duplicate.kept = standing[AddressKey{a.zone, a.net, a.node, a.point}];
  }
  return duplicates;
}

void DropDuplicateRecords(std::string_view data_dir, float zone, float net,
                          const std::vector<DuplicateRecord>& duplicates) {
  // An empty list opens no file.
  if (duplicates.empty()) return;
  platform::RecordFile node_file(common::NodeFileName(data_dir, zone, net),
                                 common::kNodeRecordSize);
  std::vector<uint8_t> flag(2);
  common::PutInt16(flag, 0, -1);
  for (const DuplicateRecord& duplicate : duplicates) {
    // Record numbers start at 1, so record 3's flag lies at 2 * kNodeRecordSize +
    // kDeletedFlagOffset.
    node_file.WriteBytes((duplicate.dropped - 1) * static_cast<int64_t>(common::kNodeRecordSize) +
                             static_cast<int64_t>(common::kDeletedFlagOffset),
                         flag);
  }
}

}  // namespace billing

#include "billing/node_database/duplicate_records.h"

#include <array>
#include <map>
#include <span>
#include <utility>

#include "common/numbers/number_text.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

// A history entry, a balance or a payment: the record has been worked on by someone.
bool HasAccountData(const common::NodeRecord& record) {
  if (record.balance != 0.0f || record.last_payment_date.month != 0) return true;
  for (const common::HistoryEntry& entry : record.history) {
    if (entry.entry_type != 0 || entry.date.month != 0 || entry.amount != 0.0f) return true;
  }
  return false;
}

// A live record as the check weighs it against another of its address.
struct RecordWeight {
  int64_t record_number = 0;
  bool weighed = false;  // read whole only once a second record of its address turns up
  bool has_account_data = false;
  float balance = 0.0f;
};

RecordWeight Weigh(int64_t record_number, const common::NodeRecord& record) {
  return RecordWeight{record_number, true, HasAccountData(record), record.balance};
}

// Whether every word of the index that names a record of the file (IndexIsSound checks the
// others) names one that holds what the word stands for: a lookup takes a slot's record for the
// node's own, and a write would go over another node's record, or put a new node's data in an
// all-zero record that a failing disk left (whose address, 0:0/0.0, is the host's slot).
bool IndexNamesOnlyItsOwnRecords(const common::NodeDatabase& database,
                                 const std::vector<common::NodeAddress>& addresses,
                                 const common::ZoneNet& net) {
  const std::span<const uint8_t> index = database.index_bytes();
  const int16_t zone = common::RoundToInt16(net.zone);
  const int16_t net_number = common::RoundToInt16(net.net);
  for (size_t offset = 0; offset + 2 <= index.size(); offset += 2) {
    const int64_t record_number =
        common::IndexWordRecord(common::GetInt16(index, offset), database.record_count());
    if (record_number == 0 || static_cast<size_t>(record_number) > addresses.size()) continue;
    const common::NodeAddress& held = addresses[static_cast<size_t>(record_number - 1)];
    if (offset < static_cast<size_t>(common::kNodeSlotBytes)) {
      const auto node = static_cast<int16_t>(offset / 2);
      if (held != common::NodeAddress{zone, net_number, node, 0}) return false;
    } else if (held.point == 0 || held.net != net_number || (held.zone != zone && held.zone != 0)) {
      // A point deleted through WriteNodeRecord keeps its word with zone 0.
      return false;
    }
  }
  return true;
}

}  // namespace

NodeFileCheck CheckNodeFile(const common::NodeDatabase& database, const common::ZoneNet& net) {
  // The record standing for each address so far, and the records that lost to another.
  std::map<common::NodeAddress, RecordWeight> standing;
  std::vector<std::pair<common::NodeAddress, RecordWeight>> dropped;
  common::IndexBuilder rebuilt;
  std::vector<common::NodeAddress> addresses;  // by record number - 1
  addresses.reserve(static_cast<size_t>(database.record_count()));
  database.ForEachRecord([&](int64_t record_number, std::span<const uint8_t> bytes) {
    const common::NodeAddress address = common::GetNodeAddress(bytes, common::kNodeAddressOffset);
    addresses.push_back(address);
    const int16_t deleted_flag = common::GetInt16(bytes, common::kDeletedFlagOffset);
    rebuilt.Add(record_number, address, deleted_flag);
    if (address.zone == 0 || deleted_flag == -1) return;
    auto [at, first] = standing.try_emplace(address, RecordWeight{record_number});
    if (first) return;
    RecordWeight& earlier = at->second;
    if (!earlier.weighed) {
      common::NodeRecord record;
      database.ReadRecord(earlier.record_number, record);
      earlier = Weigh(earlier.record_number, record);
    }
    const RecordWeight later = Weigh(record_number, common::DecodeNodeRecord(bytes));
    if (earlier.has_account_data && !later.has_account_data) {
      dropped.emplace_back(address, later);
    } else {
      dropped.emplace_back(address, earlier);
      earlier = later;
    }
  });
  NodeFileCheck check;
  check.index_sound =
      database.index_made_at_open() ||
      (database.IndexIsSound() && IndexNamesOnlyItsOwnRecords(database, addresses, net) &&
       database.IndexNamesEveryRecord(rebuilt));
  // A record kept at first and dropped later is dropped; what stands at the end is kept.
  for (const auto& [address, loser] : dropped) {
    const RecordWeight& kept = standing[address];
    check.duplicates.push_back(DuplicateRecord{address, kept.record_number, loser.record_number,
                                               kept.has_account_data && loser.has_account_data,
                                               kept.balance, loser.balance});
  }
  return check;
}

void DropDuplicateRecords(common::NodeDatabase& database,
                          const std::vector<DuplicateRecord>& duplicates) {
  std::array<uint8_t, 2> flag{};
  common::PutInt16(flag, 0, -1);
  for (const DuplicateRecord& duplicate : duplicates) {
    database.WriteRecordField(duplicate.dropped, common::kDeletedFlagOffset, flag);
  }
}

}  // namespace billing

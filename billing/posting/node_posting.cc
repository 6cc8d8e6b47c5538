/*
 * Reads a node's record afresh from its net's node file and turns the difference between that
 * record and a changed copy into a node step of a posting. ReadStoredNode finds the record by its
 * slot or by a point lookup, treats a deleted record as absent and checks the stored balance.
 * PlanNodeChange then compares only the encoded money fields, so a caller reads first and plans
 * with what it read.
 */
#include "billing/posting/node_posting.h"

#include <vector>

#include "common/numbers/money.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"

namespace billing {

namespace {

std::vector<uint8_t> Encoded(const common::NodeRecord& record) {
  std::vector<uint8_t> bytes(static_cast<size_t>(common::kNodeRecordSize));
  common::EncodeNodeRecord(record, bytes);
  return bytes;
}

}  // namespace

std::optional<StoredNode> ReadStoredNode(const std::string& data_dir,
                                         const common::NodeAddress& address) {
  // An address of point 0 whose node has no slot has no record, so this fails before the database
  // is opened.
  if (address.point == 0 && !common::HasNodeSlot(address.node)) return std::nullopt;
  common::NodeDatabase database(data_dir, address.zone_net());
  StoredNode stored;
  stored.file_name = common::NodeFileName("", address.zone_net());
  // Record numbers count from 1; 0 from either lookup means none was found.
  stored.record_number =
      address.point == 0 ? database.SlotRecord(address.node) : database.FindPoint(address, nullptr);
  if (stored.record_number == 0) return std::nullopt;
  database.ReadRecord(stored.record_number, stored.record);
  // A deleted-flag of -1 marks a deleted record, which counts as absent.
  if (stored.record.deleted_flag == -1) return std::nullopt;
  CheckStoredBalance(database.node_file().host_path(), stored.record);
  return stored;
}

void CheckStoredBalance(const std::string& node_file_path, const common::NodeRecord& record) {
  common::CheckStoredAmount(record.balance, node_file_path,
                            "the balance of " + common::FormatAddress(record.address));
}

void PlanNodeChange(Posting& posting, const StoredNode& stored, const common::NodeRecord& after,
                    std::string check_text) {
  std::vector<uint8_t> old_bytes = Encoded(stored.record);
  std::vector<uint8_t> new_bytes = Encoded(after);
  std::vector<FieldChange> fields;
  for (const common::NodeMoneyField& field : common::kNodeMoneyFields) {
    const std::string before(old_bytes.begin() + field.offset,
                             old_bytes.begin() + field.offset + field.width);
    std::string now(new_bytes.begin() + field.offset,
                    new_bytes.begin() + field.offset + field.width);
    if (before != now) fields.push_back({field.offset, before, std::move(now)});
  }
  // Record 1 starts at byte 0 and record 2 one record size in; field offsets stay relative to that
  // start.
  posting.NodeFields(stored.file_name, (stored.record_number - 1) * common::kNodeRecordSize,
                     std::move(fields), std::move(check_text));
}

int64_t AppendOffset(const std::string& data_dir, std::string_view file_name, int64_t record_size) {
  int64_t length = platform::FileLength(data_dir + std::string(file_name));
  if (length < 0) return 0;
  // Rounds down to whole records, so a torn tail is written over: 40 bytes of 33-byte records give
  // 33.
  return length / record_size * record_size;
}

}  // namespace billing

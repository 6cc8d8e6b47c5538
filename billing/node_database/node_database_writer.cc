#include "billing/node_database/node_database_writer.h"

#include <string>
#include <vector>

#include "billing/settings/config_store.h"
#include "common/numbers/money.h"
#include "common/records/net_config_record.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

using common::NodeAddress;
using common::NodeRecord;

WriteResult WriteNode(common::NodeDatabase& database, const NodeRecord& work, WriteMode mode,
                      common::RecordKeyCache* keys) {
  const int node = work.address.node;
  const bool deleted = work.deleted_flag != 0;
  const int64_t slot_record = database.SlotRecord(node);
  // A deleted node leaves the index before its record is touched: a crash in between leaves it
  // unfound, never found with its old contents.
  if (deleted && slot_record != 0) database.SetSlot(node, 0);
  if (slot_record != 0) {
    if (mode == WriteMode::kAddOnly) return WriteResult::kLeftAlone;
    database.WriteRecord(slot_record, work, keys);
    return WriteResult::kReplaced;
  }
  const int64_t record_number = database.NextRecordNumber();
  // The record before the word that names it: a crash in between leaves a record no word names,
  // which the next rebuild indexes, never a word naming a record that is not there.
  database.WriteRecord(record_number, work, keys);
  if (!deleted) database.SetSlot(node, record_number);
  return WriteResult::kAdded;
}

WriteResult ReplacePoint(common::NodeDatabase& database, NodeRecord& work, int64_t found,
                         common::RecordKeyCache* keys) {
  // A deleted point keeps its point-area word; zone 0 keeps every lookup from matching it.
  if (work.deleted_flag != 0) work.address.zone = 0;
  database.WriteRecord(found, work, keys);
  return WriteResult::kReplaced;
}

WriteResult WritePoint(common::NodeDatabase& database, NodeRecord& work, WriteMode mode,
                       common::RecordKeyCache* keys) {
  const int64_t found = database.FindPoint(work.address, keys);
  if (found != 0) {
    if (mode == WriteMode::kAddOnly) return WriteResult::kLeftAlone;
    return ReplacePoint(database, work, found, keys);
  }
  const int64_t record_number = database.NextRecordNumber();
  database.WriteRecord(record_number, work, keys);
  database.AppendPointWord(record_number);
  return WriteResult::kAdded;
}

// The fields a rebuild finds empty get the values a record of this system always has: no
// address is node -1, the contact address is the record's own, the cost fields are the net's.
// Returns whether a field changed.
bool RepairEmptyDefaults(NodeRecord& record, const common::NetConfigRecord& net) {
  bool changed = false;
  auto set = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  if (record.echo_feed_address.zone == 0) set(record.echo_feed_address.node, int16_t{-1});
  if (record.alternate_address.zone == 0) set(record.alternate_address.node, int16_t{-1});
  if (record.contact_address.zone == 0) set(record.contact_address, record.address);
  if (record.fixed_fee_flag == 0) set(record.fixed_fee_flag, net.default_fixed_fee_flag);
  if (record.cost_basis == 0) set(record.cost_basis, net.default_cost_basis);
  return changed;
}

// Whether RepairEmptyDefaults would change the record, read from its bytes: nearly every record
// needs nothing, and decoding all 4096 bytes of each would cost more than the rest of the
// rebuild.
bool NeedsRepair(std::span<const uint8_t> bytes, const common::NetConfigRecord& net) {
  const NodeAddress echo_feed = common::GetNodeAddress(bytes, common::kEchoFeedAddressOffset);
  const NodeAddress alternate = common::GetNodeAddress(bytes, common::kAlternateAddressOffset);
  const NodeAddress contact = common::GetNodeAddress(bytes, common::kContactAddressOffset);
  return (echo_feed.zone == 0 && echo_feed.node != -1) ||
         (alternate.zone == 0 && alternate.node != -1) ||
         (contact.zone == 0 &&
          contact != common::GetNodeAddress(bytes, common::kNodeAddressOffset)) ||
         (common::GetInt16(bytes, common::kFixedFeeFlagOffset) == 0 &&
          net.default_fixed_fee_flag != 0) ||
         (common::GetInt16(bytes, common::kCostBasisOffset) == 0 && net.default_cost_basis != 0);
}

// clang-format off
// A reference list line (columns from 1), ended by CR LF:
//    1-20  the record's address text, cut or blank-padded
//   21-45  SysopName as stored
//   46     a blank
//   47-71  SystemName as stored
// clang-format on
std::string ReferenceLine(std::span<const uint8_t> record) {
  return common::FixedText(
             common::FormatAddress(common::GetNodeAddress(record, common::kNodeAddressOffset)),
             20) +
         common::GetText(record, common::kSysopNameOffset, common::kNameWidth) + " " +
         common::GetText(record, common::kSystemNameOffset, common::kNameWidth) + "\r\n";
}

// The defaults of the rebuild come from the configuration buffer, which callers fill with the
// net's record; a buffer holding another net's record would store that record under this net's
// key, so it is read first.
void LoadNetConfig(BillingState& state, const common::ZoneNet& net,
                   common::ConfigRecordCache* configs) {
  const NodeAddress& key = state.config_buffer.key;
  if (key.zone == net.zone && key.net == net.net) return;
  common::ReadNetConfig(state.data_dir, net, state.config_buffer, configs);
}

// The changes every write makes to the work record first; false for a node without a slot,
// which is never written.
bool PrepareWrite(NodeRecord& work) {
  work.balance = common::FloorToCents(work.balance);
  work.periodic_charge = common::FloorToCents(work.periodic_charge);
  work.reserved_amount = common::FloorToCents(work.reserved_amount);
  if (work.contact_address.zone == 0) work.contact_address = work.address;
  return work.address.point != 0 || common::HasNodeSlot(work.address.node);
}

WriteResult WriteInto(common::NodeDatabase& database, NodeRecord& work, WriteMode mode,
                      common::RecordKeyCache* keys) {
  return work.address.point == 0 ? WriteNode(database, work, mode, keys)
                                 : WritePoint(database, work, mode, keys);
}

}  // namespace

WriteResult WriteNodeRecord(BillingState& state, WriteMode mode, common::RecordKeyCache* keys) {
  NodeRecord& work = state.node_work_record;
  if (!PrepareWrite(work)) return WriteResult::kRefused;
  common::NodeDatabase database(state.data_dir, work.address.zone_net());
  return WriteInto(database, work, mode, keys);
}

WriteResult WriteNodeRecord(BillingState& state, WriteMode mode, common::NodeDatabase& database,
                            common::RecordKeyCache* keys) {
  NodeRecord& work = state.node_work_record;
  if (!PrepareWrite(work)) return WriteResult::kRefused;
  return WriteInto(database, work, mode, keys);
}

WriteResult ReplacePointRecord(BillingState& state, common::NodeDatabase& database,
                               int64_t record_number) {
  NodeRecord& work = state.node_work_record;
  if (!PrepareWrite(work)) return WriteResult::kRefused;
  if (work.address.point == 0) return WriteNode(database, work, WriteMode::kAddOrReplace, nullptr);
  return ReplacePoint(database, work, record_number, nullptr);
}

void RebuildNetIndexFiles(BillingState& state, const common::ZoneNet& net,
                          common::ConfigRecordCache* configs) {
  LoadNetConfig(state, net, configs);
  platform::RecordFile node_file(common::NodeFileName(state.data_dir, net),
                                 common::kNodeRecordSize);
  common::IndexBuilder index;
  std::vector<std::string> reference_lines;  // by record number - 1
  reference_lines.reserve(static_cast<size_t>(node_file.RecordCount()));
  const int64_t record_count = node_file.RecordCount();
  common::ForEachNodeRecord(node_file, [&](int64_t record_number, std::span<uint8_t> bytes) {
    // Only records whose bytes change are written: most records have no echo feed and would
    // otherwise be rewritten by every rebuild.
    if (NeedsRepair(bytes, state.config_buffer)) {
      NodeRecord record = common::DecodeNodeRecord(bytes);
      if (RepairEmptyDefaults(record, state.config_buffer)) {
        common::EncodeNodeRecord(record, bytes);
        node_file.WriteRecord(record_number, bytes);
      }
    }
    index.Add(record_number, common::GetNodeAddress(bytes, common::kNodeAddressOffset),
              common::GetInt16(bytes, common::kDeletedFlagOffset));
    reference_lines.push_back(ReferenceLine(bytes));
    if (record_number == record_count) state.node_work_record = common::DecodeNodeRecord(bytes);
  });

  platform::ReplaceDerivedFile(common::NodeIndexFileName(state.data_dir, net), index.FileBytes());
  std::string reference_list;
  int64_t last_listed = 0;
  for (int16_t word : index.words()) {
    if (word == 0) continue;
    reference_list += reference_lines[static_cast<size_t>(word - 1)];
    last_listed = word;
  }
  platform::ReplaceDerivedFile(common::ReferenceListFileName(state.data_dir, net), reference_list);
  if (last_listed != 0) {
    std::vector<uint8_t> bytes(common::kNodeRecordSize);
    node_file.ReadRecord(last_listed, bytes);
    state.node_compare_record = common::DecodeNodeRecord(bytes);
  }
}

void RebuildNetIndex(BillingState& state, const common::ZoneNet& net,
                     common::ConfigRecordCache* configs) {
  RebuildNetIndexFiles(state, net, configs);
  state.config_buffer.rebuild_flag = 0;
  SaveNetConfig(state.data_dir, net, state.config_buffer, configs);
}

}  // namespace billing

#include "billing/node_database/node_database_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "billing/settings/config_store.h"
#include "common/numbers/money.h"
#include "common/records/net_config_record.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/background_flushes.h"
#include "platform/files/dos_path.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

using common::NodeAddress;
using common::NodeRecord;

// Whether record_number holds the node `address` (deleted or not).
bool HoldsAddress(const common::NodeDatabase& database, int64_t record_number,
                  const NodeAddress& address) {
  std::array<uint8_t, common::kNodeRecordSize> buffer;
  return common::GetNodeAddress(database.RecordBytes(record_number, buffer),
                                common::kNodeAddressOffset) == address;
}

// Where a node's record goes, and its slot: write_at(record_number) writes the record itself.
// A slot that names a record of another address (an all-zero record a failing disk left, another
// node's record) is no record of this node: the node's data never goes there, and the node is
// added as a new record whose number the slot then takes.
template <typename WriteAt>
WriteResult StoreNode(common::NodeDatabase& database, const NodeAddress& address, bool deleted,
                      WriteMode mode, WriteAt write_at) {
  const int node = address.node;
  const int64_t named = database.SlotRecord(node);
  const int64_t slot_record = named != 0 && HoldsAddress(database, named, address) ? named : 0;
  // A deleted node leaves the index before its record is touched: a crash in between leaves it
  // unfound, never found with its old contents.
  if (deleted && named != 0) database.SetSlot(node, 0);
  if (slot_record != 0) {
    if (mode == WriteMode::kAddOnly) return WriteResult::kLeftAlone;
    write_at(slot_record);
    return WriteResult::kReplaced;
  }
  const int64_t record_number = database.NextRecordNumber();
  // The record before the word that names it: a crash in between leaves a record no word names,
  // which the next rebuild indexes, never a word naming a record that is not there.
  write_at(record_number);
  if (!deleted) database.SetSlot(node, record_number);
  return WriteResult::kAdded;
}

// A new point: its record, then its point-area word.
template <typename WriteAt>
WriteResult AppendPoint(common::NodeDatabase& database, WriteAt write_at) {
  const int64_t record_number = database.NextRecordNumber();
  write_at(record_number);
  database.AppendPointWord(record_number);
  return WriteResult::kAdded;
}

WriteResult WriteNode(common::NodeDatabase& database, const NodeRecord& work, WriteMode mode,
                      common::RecordKeyCache* keys) {
  return StoreNode(database, work.address, work.deleted_flag != 0, mode,
                   [&](int64_t record_number) { database.WriteRecord(record_number, work, keys); });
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
  return AppendPoint(
      database, [&](int64_t record_number) { database.WriteRecord(record_number, work, keys); });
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
constexpr size_t kReferenceLineSize = 73;

void PutReferenceLine(std::span<const uint8_t> record, std::span<uint8_t> line) {
  common::PutText(
      line, 0, 20,
      common::FormatAddress(common::GetNodeAddress(record, common::kNodeAddressOffset)));
  std::copy_n(record.begin() + common::kSysopNameOffset, common::kNameWidth, line.begin() + 20);
  line[45] = ' ';
  std::copy_n(record.begin() + common::kSystemNameOffset, common::kNameWidth, line.begin() + 46);
  line[71] = '\r';
  line[72] = '\n';
}

// A file made from others (the reference list, from the node file and index) written in place,
// only when it differs: a longer old file is cut to the new length.
void WriteDerivedFile(platform::RecordFile& file, std::string_view bytes) {
  std::vector<uint8_t> current(bytes.size() + 1);
  const int64_t length = file.ReadBytes(0, current);
  if (length == static_cast<int64_t>(bytes.size()) &&
      std::equal(bytes.begin(), bytes.end(), current.begin())) {
    return;
  }
  file.WriteBytes(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (length > static_cast<int64_t>(bytes.size())) {
    file.Truncate(static_cast<int64_t>(bytes.size()));
  }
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

NewRecordTemplate::NewRecordTemplate(const common::NetConfigRecord& net, std::string_view today) {
  NodeRecord record = common::NewNodeRecord(NodeAddress{}, net, today);
  PrepareWrite(record);
  common::EncodeNodeRecord(record, bytes_);
}

std::span<const uint8_t> NewRecordTemplate::Fill(const NodeAddress& address,
                                                 std::string_view system_name,
                                                 std::string_view sysop_name, int16_t system_state,
                                                 int16_t hub_flag, std::string_view nodelist_line) {
  common::PutNodeAddress(bytes_, common::kNodeAddressOffset, address);
  common::PutNodeAddress(bytes_, common::kContactAddressOffset, address);
  common::PutText(bytes_, common::kSystemNameOffset, common::kNameWidth, system_name);
  common::PutText(bytes_, common::kSysopNameOffset, common::kNameWidth, sysop_name);
  common::PutInt16(bytes_, common::kSystemStateOffset, system_state);
  common::PutInt16(bytes_, common::kHubFlagOffset, hub_flag);
  common::PutText(bytes_, common::kNodelistLineOffset, common::kNodelistLineWidth, nodelist_line);
  return bytes_;
}

WriteResult AddEncodedRecord(common::NodeDatabase& database, std::span<const uint8_t> record,
                             common::RecordKeyCache* keys) {
  const NodeAddress address = common::GetNodeAddress(record, common::kNodeAddressOffset);
  auto write_at = [&](int64_t record_number) {
    database.WriteRecordBytes(record_number, record, keys);
  };
  if (address.point == 0) {
    if (!common::HasNodeSlot(address.node)) return WriteResult::kRefused;
    return StoreNode(database, address, false, WriteMode::kAddOnly, write_at);
  }
  if (database.FindPoint(address, keys) != 0) return WriteResult::kLeftAlone;
  return AppendPoint(database, write_at);
}

void RebuildNetIndexFiles(BillingState& state, common::NodeDatabase& database,
                          platform::RecordFile& reference_list, const common::ZoneNet& net,
                          common::ConfigRecordCache* configs) {
  LoadNetConfig(state, net, configs);
  common::IndexBuilder index;
  const int64_t record_count = database.record_count();
  // The reference list's line of every record, by record number - 1.
  std::vector<uint8_t> lines(static_cast<size_t>(record_count) * kReferenceLineSize);
  std::vector<uint8_t> repaired;
  database.ForEachRecord([&](int64_t record_number, std::span<const uint8_t> bytes) {
    // Only records whose bytes change are written: most records have no echo feed and would
    // otherwise be rewritten by every rebuild.
    if (NeedsRepair(bytes, state.config_buffer)) {
      NodeRecord record = common::DecodeNodeRecord(bytes);
      if (RepairEmptyDefaults(record, state.config_buffer)) {
        repaired.resize(common::kNodeRecordSize);
        common::EncodeNodeRecord(record, repaired);
        database.WriteRecordBytes(record_number, repaired, nullptr);
        bytes = repaired;
      }
    }
    index.Add(record_number, common::GetNodeAddress(bytes, common::kNodeAddressOffset),
              common::GetInt16(bytes, common::kDeletedFlagOffset));
    PutReferenceLine(
        bytes, std::span(lines).subspan(static_cast<size_t>(record_number - 1) * kReferenceLineSize,
                                        kReferenceLineSize));
    if (record_number == record_count) state.node_work_record = common::DecodeNodeRecord(bytes);
  });

  const std::string index_bytes = index.FileBytes();
  database.ReplaceIndex(
      std::span(reinterpret_cast<const uint8_t*>(index_bytes.data()), index_bytes.size()));
  std::string reference;
  int64_t last_listed = 0;
  for (int16_t word : index.words()) {
    if (word == 0) continue;
    const auto line =
        lines.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(word - 1) * kReferenceLineSize);
    reference.append(line, line + kReferenceLineSize);
    last_listed = word;
  }
  WriteDerivedFile(reference_list, reference);
  if (last_listed != 0) database.ReadRecord(last_listed, state.node_compare_record);
}

void RebuildNetIndex(BillingState& state, common::NodeDatabase& database,
                     platform::RecordFile& reference_list, const common::ZoneNet& net,
                     common::ConfigRecordCache* configs) {
  RebuildNetIndexFiles(state, database, reference_list, net, configs);
  state.config_buffer.rebuild_flag = 0;
  SaveNetConfig(state.data_dir, net, state.config_buffer, configs);
}

void RebuildNetIndex(BillingState& state, const common::ZoneNet& net,
                     common::ConfigRecordCache* configs) {
  common::NodeDatabase database(state.data_dir, net);
  platform::RecordFile reference_list(common::ReferenceListFileName(state.data_dir, net), 1);
  RebuildNetIndex(state, database, reference_list, net, configs);
}

void WriteFileAnew(const std::string& host_path) {
  if (!platform::FileExists(host_path)) return;
  platform::ReplaceFile(host_path, platform::ReadWholeFile(host_path));
}

void RepairInterruptedNet(BillingState& state, const common::ZoneNet& net) {
  const std::string node_file_name = common::NodeFileName(state.data_dir, net);
  const std::string index_name = common::NodeIndexFileName(state.data_dir, net);
  const std::string reference_list_name = common::ReferenceListFileName(state.data_dir, net);
  // The compile report too: the compilation appended to it last.
  const std::string report_name = state.data_dir + "N" + common::NetFileKey(net) + ".NLR";
  for (const std::string& name : {node_file_name, index_name, reference_list_name, report_name}) {
    WriteFileAnew(platform::HostPath(name));
  }
  common::NodeDatabase database(state.data_dir, net);
  platform::RecordFile reference_list(reference_list_name, 1);
  common::ConfigRecordCache configs;
  RebuildNetIndexFiles(state, database, reference_list, net, &configs);
  {
    // Its own flusher: what a failed wait leaves unwaited goes with it.
    platform::BackgroundFlushes flushes;
    std::vector<int64_t> tickets;
    for (const platform::RecordFile* file :
         {&database.node_file(), &database.index_file(),
          static_cast<const platform::RecordFile*>(&reference_list)}) {
      tickets.push_back(flushes.Start(*file));
    }
    for (const int64_t ticket : tickets) flushes.Wait(ticket);
  }
  state.config_buffer.rebuild_flag = 0;
  SaveNetConfig(state.data_dir, net, state.config_buffer, &configs);
  configs.File(state.data_dir).Sync();
}

}  // namespace billing

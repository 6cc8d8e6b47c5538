// The billing program's own data files after a crash or a hand edit: TALLYMAN.CFG of any bytes,
// and a node file and index of any records and words. Reading, storing, compacting, looking up
// and rebuilding never crash, and leave files that read back as they were written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/settings/config_store.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "fuzz/fuzz_check.h"
#include "platform/files/failure.h"
#include "testing/temp_dir.h"

namespace {

constexpr int16_t kZone = 2;
constexpr int16_t kNet = 250;

void FuzzConfigFile(const testing_support::TempDir& dir, std::string_view bytes) {
  dir.Write(common::kConfigFileName, bytes);
  common::NetConfigRecord buffer;
  (void)common::ReadNetConfig(dir.prefix(), {0, 0}, buffer);
  const bool found = common::ReadNetConfig(dir.prefix(), {kZone, kNet}, buffer);
  if (!found) buffer.key = common::NodeAddress{kZone, kNet, 0, 0};
  buffer.net_text_a = common::FixedText("stored", 40);
  billing::SaveNetConfig(dir.prefix(), {kZone, kNet}, buffer);
  common::NetConfigRecord again;
  FUZZ_CHECK(common::ReadNetConfig(dir.prefix(), {kZone, kNet}, again));
  FUZZ_CHECK(again.net_text_a == buffer.net_text_a);
  // Compaction keeps record 1 and every other whole record not keyed 2:250, in order.
  const std::string before = dir.Read(common::kConfigFileName);
  const size_t size = static_cast<size_t>(common::kNetConfigRecordSize);
  std::string expected;
  for (size_t at = 0; at + size <= before.size(); at += size) {
    const std::string record = before.substr(at, size);
    const auto* record_bytes = reinterpret_cast<const uint8_t*>(record.data());
    const common::NodeAddress key = common::GetNodeAddress(
        std::span<const uint8_t>(record_bytes, size), common::kNetConfigKeyOffset);
    if (at == 0 || key.zone != kZone || key.net != kNet) expected += record;
  }
  billing::CompactConfigFile(dir.prefix(), {kZone, kNet}, again);
  FUZZ_CHECK(dir.Read(common::kConfigFileName) == expected);
}

// Records from 6-byte chunks (node, point, deleted flag, net), the rest of the input as index
// words: a node file of many records from a short input.
void FuzzNodeDatabase(const testing_support::TempDir& dir, const uint8_t* data, size_t size) {
  const size_t chunks = std::min<size_t>(size / 12, 64);
  std::string node_file;
  std::vector<uint8_t> record_bytes(common::kNodeRecordSize);
  std::vector<common::NodeAddress> addresses;
  for (size_t i = 0; i < chunks; ++i) {
    const uint8_t* chunk = data + i * 6;
    common::NodeRecord record;
    record.address = common::NodeAddress{kZone, static_cast<int16_t>(chunk[5] & 1 ? kNet : 251),
                                         static_cast<int16_t>(chunk[0] | (chunk[1] << 8)),
                                         static_cast<int16_t>(chunk[2] & 7)};
    record.deleted_flag = chunk[3] & 1 ? -1 : 0;
    record.balance = static_cast<float>(chunk[4]) / 4.0f;
    addresses.push_back(record.address);
    common::EncodeNodeRecord(record, record_bytes);
    node_file.append(record_bytes.begin(), record_bytes.end());
  }
  std::string index(reinterpret_cast<const char*>(data) + chunks * 6, size - chunks * 6);
  if (data[0] & 1) index.resize(common::kNodeSlotBytes + index.size(), '\0');
  dir.Write(common::NodeFileName("", {kZone, kNet}), node_file);
  dir.Write(common::NodeIndexFileName("", {kZone, kNet}), index);

  billing::BillingState state;
  state.data_dir = dir.prefix();
  try {
    for (const common::NodeAddress& address : addresses) {
      state.node_work_record.address = address;
      if (address.net != kNet) continue;
      if (common::FindNodeRecord(state.data_dir, state.node_work_record,
                                 state.node_compare_record)) {
        FUZZ_CHECK(state.node_compare_record.deleted_flag != -1);
        if (address.point != 0) FUZZ_CHECK(state.node_compare_record.address == address);
      }
    }
    billing::RebuildNetIndex(state, {kZone, kNet});
  } catch (const platform::Failure&) {
    return;  // an index past 32767 records is an overflow failure, before anything is written
  }
  // After the rebuild every slot names a live record of its own node.
  common::NodeDatabase database(state.data_dir, {kZone, kNet});
  for (int node = 0; node <= common::kHighestNodeNumber; ++node) {
    const int64_t record_number = database.SlotRecord(node);
    if (record_number == 0) continue;
    FUZZ_CHECK(record_number <= database.record_count());
    common::NodeRecord record;
    database.ReadRecord(record_number, record);
    FUZZ_CHECK(record.address.node == node && record.deleted_flag != -1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const testing_support::TempDir dir;
  FuzzConfigFile(dir, std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzNodeDatabase(dir, data, size);
  return 0;
}

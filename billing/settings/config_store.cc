#include "billing/settings/config_store.h"

#include <array>
#include <vector>

#include "common/records/record_bytes.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

bool KeyEquals(std::span<const uint8_t> key_bytes, const common::ZoneNet& net) {
  return common::GetInt16(key_bytes, 0) == net.zone && common::GetInt16(key_bytes, 2) == net.net;
}

// Where the key of a record starts in the file.
int64_t KeyPosition(int64_t record_number) {
  return (record_number - 1) * common::kNetConfigRecordSize +
         static_cast<int64_t>(common::kNetConfigKeyOffset);
}

// The record number a store of net writes: the record keyed net, or the one after the last. Record
// 1 matches only the global key, unless it is the file's only record. Only the key of each record
// is read; the buffer is restored from the park file afterwards anyway.
int64_t FindStoreTarget(const platform::RecordFile& file, const common::ZoneNet& net) {
  int64_t count = file.RecordCount();
  if (count == 0) return 1;
  std::array<uint8_t, 8> key{};
  int64_t r = 1;
  for (;; ++r) {
    file.ReadBytes(KeyPosition(r), key);
    bool global_key = net.zone + net.net == 0.0f || net.zone + net.net == 9999.0f;
    if (r == count || (KeyEquals(key, net) && (r > 1 || global_key))) break;
  }
  return KeyEquals(key, net) ? r : r + 1;
}

// FindStoreTarget through the cache: the global key or the only record may be record 1, any
// other key the first record after it; the record named is confirmed from the file. 0 when the
// file does not hold what the cache says.
int64_t FindCachedStoreTarget(const platform::RecordFile& file, const common::ZoneNet& net,
                              common::ConfigRecordCache& cache) {
  const int64_t count = cache.RecordCount();
  if (count == 0) return 1;
  const bool global_key = net.zone + net.net == 0.0f || net.zone + net.net == 9999.0f;
  int64_t target = cache.FindKey(net, 1);
  if (target == 1 && !global_key && count > 1) target = cache.FindKey(net, 2);
  if (target == 0) return count + 1;
  std::array<uint8_t, 8> key{};
  file.ReadBytes(KeyPosition(target), key);
  return KeyEquals(key, net) ? target : 0;
}

}  // namespace

void SaveNetConfig(const std::string& data_dir, const common::ZoneNet& net,
                   common::NetConfigRecord& buffer, common::ConfigRecordCache* cache) {
  if (buffer.net_address.zone == 0) {
    buffer.net_address.net = 9999;
    buffer.net_address.node = 0;
    buffer.net_address.point = 0;
  }
  std::vector<uint8_t> bytes(common::kNetConfigRecordSize);
  common::EncodeNetConfigRecord(buffer, bytes);
  if (cache != nullptr) {
    platform::RecordFile& config = cache->File(data_dir);
    int64_t target = FindCachedStoreTarget(config, net, *cache);
    if (target == 0) {
      cache->Forget();
      target = FindStoreTarget(config, net);
    }
    buffer = common::DecodeNetConfigRecord(bytes);
    config.WriteRecord(target, bytes);
    cache->Remember(target, buffer.key);
    return;
  }
  platform::RecordFile config(data_dir + common::kConfigFileName, common::kNetConfigRecordSize);
  const int64_t target = FindStoreTarget(config, net);
  buffer = common::DecodeNetConfigRecord(bytes);
  config.WriteRecord(target, bytes);
}

void StoreCompiledNet(const std::string& data_dir, const common::ZoneNet& net,
                      std::optional<float> number, bool clear_rebuild_flag,
                      common::ConfigRecordCache& cache) {
  if (!number && !clear_rebuild_flag) return;
  platform::RecordFile& config = cache.File(data_dir);
  int64_t target = FindCachedStoreTarget(config, net, cache);
  if (target == 0) {
    cache.Forget();
    target = FindStoreTarget(config, net);
  }
  if (target > cache.RecordCount()) {
    common::NetConfigRecord record;
    common::ReadNetConfig(data_dir, net, record, &cache);
    if (number) record.last_nodelist_number = *number;
    if (clear_rebuild_flag) record.rebuild_flag = 0;
    SaveNetConfig(data_dir, net, record, &cache);
    return;
  }
  // The record as stored with the two fields changed, in one write: the flag is cleared in the
  // write that stores the number, and a write torn between them leaves the flag set, which makes
  // the next compilation do the net again.
  std::vector<uint8_t> bytes(common::kNetConfigRecordSize);
  config.ReadRecord(target, bytes);
  if (number) common::PutSingle(bytes, common::kLastNodelistNumberOffset, *number);
  if (clear_rebuild_flag) common::PutSingle(bytes, common::kRebuildFlagOffset, 0.0f);
  config.WriteRecord(target, bytes);
}

void CompactConfigFile(const std::string& data_dir, const common::ZoneNet& net,
                       common::NetConfigRecord& buffer) {
  const std::string config_name = data_dir + common::kConfigFileName;
  std::vector<uint8_t> bytes(common::kNetConfigRecordSize);
  std::string compacted;
  auto keep = [&] { compacted.append(bytes.begin(), bytes.end()); };
  {
    platform::RecordFile config(config_name, common::kNetConfigRecordSize);
    int64_t count = config.RecordCount();
    if (count >= 1) {
      config.ReadRecord(1, bytes);
      keep();
    }
    for (int64_t i = 2; i <= count; ++i) {
      config.ReadRecord(i, bytes);
      if (!KeyEquals(std::span(bytes).subspan(common::kNetConfigKeyOffset, 8), net)) keep();
    }
  }
  buffer = common::DecodeNetConfigRecord(bytes);
  // Written whole beside the old file and renamed over it: a crash leaves the old or the new
  // configuration, never none.
  platform::ReplaceFile(config_name, compacted);
}

}  // namespace billing

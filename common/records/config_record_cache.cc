#include "common/records/config_record_cache.h"

#include <algorithm>

#include "common/records/net_config_record.h"
#include "common/records/record_bytes.h"

namespace common {

namespace {

// 256 records (about 570 KB) per read while the keys are learnt.
constexpr int64_t kRecordsPerRead = 256;

uint32_t KeyOf(int16_t zone, int16_t net) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(zone)) << 16) | static_cast<uint16_t>(net);
}

}  // namespace

platform::RecordFile& ConfigRecordCache::File(const std::string& data_dir) {
  const std::string dos_name = data_dir + kConfigFileName;
  if (!file_ || dos_name != dos_name_) {
    Forget();
    file_.reset();
    file_.emplace(dos_name, kNetConfigRecordSize);
    dos_name_ = dos_name;
  }
  return *file_;
}

void ConfigRecordCache::Learn() {
  keys_.clear();
  records_by_key_.clear();
  keys_.reserve(static_cast<size_t>(file_->RecordCount()));
  file_->ForEachRecord(kRecordsPerRead, [this](int64_t record_number, std::span<uint8_t> bytes) {
    const NodeAddress key = GetNodeAddress(bytes, kNetConfigKeyOffset);
    keys_.push_back(key);
    records_by_key_[KeyOf(key.zone, key.net)].push_back(record_number);
  });
  learnt_ = true;
}

int64_t ConfigRecordCache::RecordCount() {
  if (!learnt_) Learn();
  return static_cast<int64_t>(keys_.size());
}

int64_t ConfigRecordCache::FindKey(const ZoneNet& net, int64_t first_record) {
  if (!learnt_) Learn();
  // Keys are 16-bit whole numbers: no other value equals one.
  if (!(net.zone >= -32768.0f && net.zone <= 32767.0f && net.net >= -32768.0f &&
        net.net <= 32767.0f)) {
    return 0;
  }
  const auto whole_zone = static_cast<int16_t>(net.zone);
  const auto whole_net = static_cast<int16_t>(net.net);
  if (static_cast<float>(whole_zone) != net.zone || static_cast<float>(whole_net) != net.net) {
    return 0;
  }
  const auto found = records_by_key_.find(KeyOf(whole_zone, whole_net));
  if (found == records_by_key_.end()) return 0;
  const std::vector<int64_t>& records = found->second;
  const auto at = std::lower_bound(records.begin(), records.end(), first_record);
  return at == records.end() ? 0 : *at;
}

void ConfigRecordCache::Remember(int64_t record_number, const NodeAddress& key) {
  const auto index = static_cast<size_t>(record_number - 1);
  // A write the cache cannot place (past a gap) is learnt afresh on the next use.
  if (!learnt_ || index > keys_.size()) {
    Forget();
    return;
  }
  if (index < keys_.size()) {
    if (keys_[index] == key) return;
    // Another key in a record the cache knows: learnt afresh on the next use.
    Forget();
    return;
  }
  keys_.push_back(key);
  records_by_key_[KeyOf(key.zone, key.net)].push_back(record_number);
}

void ConfigRecordCache::Forget() {
  learnt_ = false;
  keys_.clear();
  records_by_key_.clear();
}

}  // namespace common

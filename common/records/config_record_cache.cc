#include "common/records/config_record_cache.h"

#include <algorithm>

#include "common/records/net_config_record.h"
#include "common/records/record_bytes.h"

namespace common {

namespace {

// 256 records (about 570 KB) per read while the keys are learnt.
constexpr int64_t kRecordsPerRead = 256;

}  // namespace

void ConfigRecordCache::Learn(const platform::RecordFile& file) {
  host_path_ = file.host_path();
  length_bytes_ = file.length_bytes();
  keys_.clear();
  keys_.reserve(static_cast<size_t>(length_bytes_ / kNetConfigRecordSize));
  file.ForEachRecord(kRecordsPerRead, [this](int64_t, std::span<uint8_t> bytes) {
    keys_.push_back(GetNodeAddress(bytes, kNetConfigKeyOffset));
  });
}

int64_t ConfigRecordCache::FindKey(const platform::RecordFile& file, const ZoneNet& net,
                                   int64_t first_record) {
  if (file.host_path() != host_path_ || file.length_bytes() != length_bytes_) Learn(file);
  for (size_t i = static_cast<size_t>(std::max<int64_t>(first_record, 1) - 1); i < keys_.size();
       ++i) {
    if (keys_[i].zone == net.zone && keys_[i].net == net.net) return static_cast<int64_t>(i) + 1;
  }
  return 0;
}

void ConfigRecordCache::Remember(const platform::RecordFile& file, int64_t record_number,
                                 const NodeAddress& key) {
  const auto index = static_cast<size_t>(record_number - 1);
  // A write the cache cannot place (past a gap, into a file it does not know) is learnt afresh
  // on the next use.
  if (file.host_path() != host_path_ || index > keys_.size()) {
    Forget();
    return;
  }
  if (index == keys_.size()) {
    keys_.push_back(key);
  } else {
    keys_[index] = key;
  }
  length_bytes_ = file.length_bytes();
  if (length_bytes_ / kNetConfigRecordSize != static_cast<int64_t>(keys_.size())) Forget();
}

void ConfigRecordCache::Forget() {
  host_path_.clear();
  length_bytes_ = -1;
  keys_.clear();
}

}  // namespace common

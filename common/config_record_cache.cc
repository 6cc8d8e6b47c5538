/*
 * Keeps the config record file open and a list of each record's zone and net key, learnt by one
 * pass over the file on first need. Index i of the list holds record i + 1. File reopens and
 * forgets when the directory changes; RecordCount and FindKey learn lazily, which needs File to
 * have opened the file first; Remember keeps the list in step with writes and Forget drops it.
 */
#include "common/config_record_cache.h"

#include <algorithm>

#include "common/net_config_record.h"
#include "common/record_bytes.h"

namespace common {

namespace {

// 256 records (about 570 KB) per read while the keys are learnt.
constexpr int64_t kRecordsPerRead = 256;

}  // namespace

platform::RecordFile& ConfigRecordCache::File(const std::string& data_dir) {
  const std::string dos_name = data_dir + kConfigFileName;
  if (!file_ || dos_name != dos_name_) {
    Forget();
    // The old file is closed before the new one is opened in its place.
    file_.reset();
    file_.emplace(dos_name, kNetConfigRecordSize);
    dos_name_ = dos_name;
  }
  return *file_;
}

void ConfigRecordCache::Learn() {
  keys_.clear();
  keys_.reserve(static_cast<size_t>(file_->RecordCount()));
  file_->ForEachRecord(kRecordsPerRead, [this](int64_t, std::span<uint8_t> bytes) {
    keys_.push_back(GetNodeAddress(bytes, kNetConfigKeyOffset));
  });
  learnt_ = true;
}

int64_t ConfigRecordCache::RecordCount() {
  if (!learnt_) Learn();
  return static_cast<int64_t>(keys_.size());
}

int64_t ConfigRecordCache::FindKey(float zone, float net, int64_t first_record) {
  if (!learnt_) Learn();
  // A first_record below 1 starts at record 1; first_record 3 starts at index 2. The result is
  // 1-based, 0 meaning no match, and zone and net must be equal exactly.
  for (size_t i = static_cast<size_t>(std::max<int64_t>(first_record, 1) - 1); i < keys_.size();
       ++i) {
    if (keys_[i].zone == zone && keys_[i].net == net) return static_cast<int64_t>(i) + 1;
  }
  return 0;
}

void ConfigRecordCache::Remember(int64_t record_number, const NodeAddress& key) {
  const auto index = static_cast<size_t>(record_number - 1);
  // A write the cache cannot place (past a gap) is learnt afresh on the next use.
  if (!learnt_ || index > keys_.size()) {
    Forget();
    return;
  }
  // A record number one past the last appends; a lower one replaces the key in place.
  if (index == keys_.size()) {
    keys_.push_back(key);
  } else {
    keys_[index] = key;
  }
}

void ConfigRecordCache::Forget() {
  learnt_ = false;
  keys_.clear();
}

}  // namespace common

// Where the records of TALLYMAN.CFG lie, by key, for one operation that reads and stores the
// records of many nets (a nodelist compilation of a whole network): without it every read and
// every store walks the file from record 1, and a network of hundreds of nets costs the square
// of its size; and the file itself, opened once for the whole operation instead of once for
// every read and store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/values/node_address.h"
#include "platform/files/record_file.h"

namespace common {

// Pass the same cache to every ReadNetConfig and SaveNetConfig of the operation and drop it at
// its end. The operation must be the file's one writer while the cache lives, and write it only
// through the cache: the file stays open from the first use, and its keys are learnt in one read
// and followed through every store. Callers still confirm the key of every record it names from
// the record itself, and call Forget when it is not there, which learns the keys again.
class ConfigRecordCache {
 public:
  ConfigRecordCache() = default;

  // data_dir + TALLYMAN.CFG, opened (created when missing) at the first use for that directory.
  platform::RecordFile& File(const std::string& data_dir);
  // The whole records of the file.
  int64_t RecordCount();
  // The number of the first record from first_record on whose key is net (compared as numbers),
  // or 0 when no record from there on has it.
  int64_t FindKey(const ZoneNet& net, int64_t first_record);
  // The key of record_number as the file holds it, once the caller has written it.
  void Remember(int64_t record_number, const NodeAddress& key);
  void Forget();

 private:
  void Learn();

  std::string dos_name_;
  std::optional<platform::RecordFile> file_;
  bool learnt_ = false;
  std::vector<NodeAddress> keys_;  // by record number - 1
  // zone * 65536 + net (as 16-bit patterns) -> the numbers of the records with that key, in
  // order: a network of hundreds of nets is looked up without a walk of all keys each time.
  std::unordered_map<uint32_t, std::vector<int64_t>> records_by_key_;
};

}  // namespace common

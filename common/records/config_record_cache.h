// Where the records of TALLYMAN.CFG lie, by key, for one operation that reads and stores the
// records of many nets (a nodelist compilation of a whole network): without it every read and
// every store walks the file from record 1, and a network of hundreds of nets costs the square
// of its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/values/node_address.h"
#include "platform/files/record_file.h"

namespace common {

// Pass the same cache to every ReadNetConfig and SaveNetConfig of the operation and drop it at
// its end. It learns the keys of every record in one read of the file, and learns them again
// whenever the file is another one or has another length than it last saw; callers confirm the
// key of every record it names from the record itself and call Forget when it is not there.
class ConfigRecordCache {
 public:
  ConfigRecordCache() = default;

  // The number of the first record from first_record on whose key is net (compared as numbers),
  // or 0 when no record from there on has it.
  int64_t FindKey(const platform::RecordFile& file, const ZoneNet& net, int64_t first_record);
  // The key of record_number as the file holds it, once the caller has written it.
  void Remember(const platform::RecordFile& file, int64_t record_number, const NodeAddress& key);
  void Forget();

 private:
  void Learn(const platform::RecordFile& file);

  std::string host_path_;
  int64_t length_bytes_ = -1;
  std::vector<NodeAddress> keys_;  // by record number - 1
};

}  // namespace common

// The two records every program shares, decoded from any bytes: encoding them again gives the
// same bytes, reserved and never-written fields included.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/records/net_config_record.h"
#include "common/records/node_record.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> node_bytes(common::kNodeRecordSize, 0);
  std::vector<uint8_t> config_bytes(common::kNetConfigRecordSize, 0);
  for (size_t i = 0; i < size; ++i) {
    node_bytes[i % node_bytes.size()] = data[i];
    config_bytes[i % config_bytes.size()] = data[i];
  }
  std::vector<uint8_t> again(node_bytes.size());
  common::EncodeNodeRecord(common::DecodeNodeRecord(node_bytes), again);
  FUZZ_CHECK(again == node_bytes);

  again.assign(config_bytes.size(), 0);
  common::EncodeNetConfigRecord(common::DecodeNetConfigRecord(config_bytes), again);
  FUZZ_CHECK(again == config_bytes);
  return 0;
}

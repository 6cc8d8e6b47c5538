// AREASUM.DAT after a crash or a hand edit: damaged bytes are a failure, never a crash, and
// whatever decodes encodes to a file that decodes to the same counts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/records/traffic_data.h"
#include "fuzz/fuzz_check.h"
#include "platform/files/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  common::TrafficData traffic;
  try {
    traffic = common::DecodeTrafficData(bytes);
  } catch (const platform::Failure&) {
    return 0;
  }
  const std::string encoded = common::EncodeTrafficData(traffic);
  FUZZ_CHECK(encoded.size() == common::EncodedSize(traffic));
  FUZZ_CHECK(common::DecodeTrafficData(encoded) == traffic);
  return 0;
}

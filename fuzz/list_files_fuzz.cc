// DOMAIN.DAT and POINTNET.DAT lines as a hand edit may leave them: decoding and encoding settle
// after one round, so an editor that rewrites the file never drifts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "billing/settings/network_definitions.h"
#include "billing/settings/point_net_translations.h"
#include "fuzz/fuzz_check.h"
#include "platform/files/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : platform::SplitTextLines(bytes)) {
    const std::string network =
        billing::EncodeNetworkDefinition(billing::DecodeNetworkDefinition(line));
    FUZZ_CHECK(billing::EncodeNetworkDefinition(billing::DecodeNetworkDefinition(network)) ==
               network);
    const std::string point = billing::EncodePointNetEntry(billing::DecodePointNetEntry(line));
    FUZZ_CHECK(billing::EncodePointNetEntry(billing::DecodePointNetEntry(point)) == point);
  }
  return 0;
}

// An echomap from outside: every feed it yields names node numbers a record can hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "billing/echomap/echomap_lines.h"
#include "fuzz/fuzz_check.h"
#include "platform/files/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const billing::EchomapReading reading =
      billing::ReadEchomapLines(platform::SplitTextLines(bytes));
  for (const billing::EchomapFeed& feed : reading.feeds) {
    FUZZ_CHECK(feed.node >= 0 && feed.node <= 9999 && feed.point >= 0 && feed.point <= 99);
    FUZZ_CHECK(feed.feeder_node >= 0 && feed.feeder_node <= 9999);
  }
  FUZZ_CHECK(reading.skipped_lines == 0 || reading.first_skipped_line >= 1);
  return 0;
}

// The echo lists (*.ELS) and hub area files (*.ARE) the cost calculation reads, and the point-net
// translations beside them, as any bytes: building AREAS.NET from them never crashes and writes
// whole CR LF lines, each area once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "billing/cost/area_receiver_list.h"
#include "billing/frame/billing_state.h"
#include "billing/settings/point_net_translations.h"
#include "fuzz/fuzz_check.h"
#include "testing/temp_dir.h"

namespace {

// The input's parts between NUL bytes, in this order.
constexpr const char* kFileNames[] = {"17.ELS", "250-40.ELS", "1.ARE", "251-3.ARE", "POINTNET.DAT"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0, end = 0; start < input.size(); start = end + 1) {
    end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    (void)billing::EchoListTag(line);
    (void)billing::ParseHubAreaLine(line);
    (void)billing::OwnerOfListFile(line, common::ZoneNet{2, 250});
  }

  testing_support::TempDir dir;
  size_t start = 0;
  for (const char* name : kFileNames) {
    if (start > input.size()) break;
    size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    dir.Write(name, input.substr(start, end - start));
    start = end + 1;
  }
  billing::BillingState state;
  state.data_dir = dir.prefix();
  state.current_net = {2, 250};
  state.config_buffer.volume_share_cost = 50;
  FUZZ_CHECK(billing::BuildAreaReceiverList(state));
  const std::string list = dir.Read(billing::kAreaReceiverListFileName);
  std::set<std::string> tags;
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos);
    const std::string line = list.substr(at, end - at);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(tags.insert(line.substr(0, line.find(' '))).second);
    at = end + 2;
  }
  return 0;
}

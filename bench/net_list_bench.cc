// The net list of the net settings (F2) after a whole network was compiled: one pass over
// TALLYMAN.CFG and one host look-up per net. Twice the nets should take twice the time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "billing/settings/options/net_list.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "testing/temp_dir.h"

namespace {

// A data directory with the global record and `nets` net records, each net compiled: a node file
// holding its host record and the index naming it.
struct Network {
  explicit Network(int nets) {
    std::string config;
    std::vector<uint8_t> record_bytes(common::kNetConfigRecordSize);
    auto add_record = [&](const common::NodeAddress& key) {
      common::NetConfigRecord record;
      common::ReadNetConfig(dir.prefix(), key.zone_net(), record);
      common::EncodeNetConfigRecord(record, record_bytes);
      config.append(record_bytes.begin(), record_bytes.end());
    };
    add_record(common::NodeAddress{});
    std::vector<uint8_t> node_bytes(common::kNodeRecordSize);
    std::string index(common::kNodeSlotBytes, '\0');
    index[0] = 1;  // node 0, the host, is record 1
    for (int i = 0; i < nets; ++i) {
      const auto zone = static_cast<int16_t>(1 + i / 1000);
      const auto net = static_cast<int16_t>(100 + i % 1000);
      const common::NodeAddress key{zone, net, 0, 0};
      add_record(key);
      common::NodeRecord host;
      host.address = key;
      host.system_name = common::FixedText("Host of net " + std::to_string(net), 25);
      common::EncodeNodeRecord(host, node_bytes);
      dir.Write(common::NodeFileName("", key.zone_net()),
                std::string(node_bytes.begin(), node_bytes.end()));
      dir.Write(common::NodeIndexFileName("", key.zone_net()), index);
    }
    dir.Write(common::kConfigFileName, config);
  }
  testing_support::TempDir dir;
};

void BM_ListConfiguredNets(benchmark::State& state) {
  Network network(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<billing::NetListLine> nets = billing::ListConfiguredNets(network.dir.prefix());
    benchmark::DoNotOptimize(nets.data());
    if (nets.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("wrong count");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListConfiguredNets)
    ->Arg(1000)
    ->Arg(2000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

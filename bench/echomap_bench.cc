// The echomap import over a large net: one lookup and one write per listed node, with the net's
// node database opened once. Twice the lines should take about twice the time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "billing/accounts/node_database_writer.h"
#include "billing/echomap/echomap_import.h"
#include "billing/frame/billing_state.h"
#include "common/net_config_record.h"
#include "common/node_index.h"
#include "common/node_record.h"
#include "testing/temp_dir.h"

namespace {

constexpr int16_t kZone = 2;
constexpr int16_t kNet = 250;
constexpr int kNetRecords = 5000;

// A net of kNetRecords nodes and an echomap listing the first `lines` of them: every tenth a
// depth-1 node, the others fed by it at depth 2.
struct EchomapNet {
  explicit EchomapNet(int lines) {
    state.data_dir = dir.prefix();
    std::string bytes;
    std::vector<uint8_t> encoded(common::kNodeRecordSize);
    const common::NetConfigRecord defaults;
    for (int node = 0; node < kNetRecords; ++node) {
      common::NodeRecord record = common::NewNodeRecord(
          {kZone, kNet, static_cast<int16_t>(node), 0}, defaults, "03-07-1993");
      common::EncodeNodeRecord(record, encoded);
      bytes.append(encoded.begin(), encoded.end());
    }
    dir.Write(common::NodeFileName("", kZone, kNet), bytes);
    billing::RebuildNetIndex(state, kZone, kNet);
    std::string map = "ECHOMAP NET 250\r\n  0\r\n";
    for (int node = 1; node <= lines; ++node) {
      const size_t band = node % 10 == 1 ? 2 : 22;
      map += std::string(band, ' ') + std::to_string(node) + "\r\n";
    }
    dir.Write("N4F1A.MAP", map);
  }
  testing_support::TempDir dir;
  billing::BillingState state;
};

void BM_ImportEchomap(benchmark::State& bench) {
  EchomapNet net(static_cast<int>(bench.range(0)));
  for (auto _ : bench) billing::ImportEchomap(net.state, kZone, kNet);
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_ImportEchomap)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

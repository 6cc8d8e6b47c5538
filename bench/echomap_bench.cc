// The echomap import over a large net: one lookup and one write per listed node, with the net's
// node database opened once, and the net's points read once into a map. Twice the lines (and,
// with points, twice the point records) should take about twice the time, at most 2.2 times.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "billing/echomap/echomap_import.h"
#include "billing/frame/billing_state.h"
#include "billing/node_database/node_database_writer.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "platform/terminal/null_console.h"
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
    state.console = &console;
    std::string bytes;
    std::vector<uint8_t> encoded(common::kNodeRecordSize);
    const common::NetConfigRecord defaults;
    for (int node = 0; node < kNetRecords; ++node) {
      common::NodeRecord record = common::NewNodeRecord(
          {kZone, kNet, static_cast<int16_t>(node), 0}, defaults, "03-07-1993");
      common::EncodeNodeRecord(record, encoded);
      bytes.append(encoded.begin(), encoded.end());
    }
    dir.Write(common::NodeFileName("", {kZone, kNet}), bytes);
    billing::RebuildNetIndex(state, {kZone, kNet});
    std::string map = "ECHOMAP NET 250\r\n  0\r\n";
    for (int node = 1; node <= lines; ++node) {
      const size_t band = node % 10 == 1 ? 2 : 22;
      map += std::string(band, ' ') + std::to_string(node) + "\r\n";
    }
    dir.Write("N4F1A.MAP", map);
  }
  testing_support::TempDir dir;
  // The box the import shows and the key it waits for at its end: ESC at once.
  platform::NullConsole console;
  billing::BillingState state;
};

// A net of `points` point records and an echomap of points / 2 point lines. A band holds four
// characters, so the lines name the points 1.1 to 9.99 over and over; those points stand at the
// end of the point area, behind points of node 500 that no line names.
struct EchomapPointNet {
  explicit EchomapPointNet(int points) {
    state.data_dir = dir.prefix();
    state.console = &console;
    std::vector<common::NodeAddress> addresses;
    addresses.push_back({kZone, kNet, 0, 0});
    std::vector<common::NodeAddress> named;
    for (int16_t node = 1; node <= 9; ++node) {
      for (int16_t point = 1; point <= 99; ++point) named.push_back({kZone, kNet, node, point});
    }
    for (int i = 0; i < points - static_cast<int>(named.size()); ++i) {
      addresses.push_back({kZone, kNet, 500, static_cast<int16_t>(i + 1)});
    }
    addresses.insert(addresses.end(), named.begin(), named.end());
    std::string bytes;
    std::vector<uint8_t> encoded(common::kNodeRecordSize);
    const common::NetConfigRecord defaults;
    for (const common::NodeAddress& address : addresses) {
      common::EncodeNodeRecord(common::NewNodeRecord(address, defaults, "03-07-1993"), encoded);
      bytes.append(encoded.begin(), encoded.end());
    }
    dir.Write(common::NodeFileName("", {kZone, kNet}), bytes);
    billing::RebuildNetIndex(state, {kZone, kNet});
    std::string map = "ECHOMAP NET 250\r\n  0\r\n";
    for (int line = 0; line < points / 2; ++line) {
      const common::NodeAddress& point = named[static_cast<size_t>(line) % named.size()];
      map += "  " + std::to_string(point.node) + "." + std::to_string(point.point) + "\r\n";
    }
    dir.Write("N4F1A.MAP", map);
  }
  testing_support::TempDir dir;
  // The box the import shows and the key it waits for at its end: ESC at once.
  platform::NullConsole console;
  billing::BillingState state;
};

void BM_ImportEchomapPoints(benchmark::State& bench) {
  EchomapPointNet net(static_cast<int>(bench.range(0)));
  for (auto _ : bench) billing::ImportEchomap(net.state, {kZone, kNet});
  bench.SetItemsProcessed(bench.iterations() * bench.range(0) / 2);
}
BENCHMARK(BM_ImportEchomapPoints)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ImportEchomap(benchmark::State& bench) {
  EchomapNet net(static_cast<int>(bench.range(0)));
  for (auto _ : bench) billing::ImportEchomap(net.state, {kZone, kNet});
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_ImportEchomap)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

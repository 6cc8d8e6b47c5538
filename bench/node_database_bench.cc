// The node database under the loads of a nodelist compilation: the index rebuild of a large net,
// and point lookups and additions in a net with many points, with and without a key cache.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "billing/node_database/node_database_writer.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "testing/temp_dir.h"

namespace {

using common::NodeAddress;
using common::NodeRecord;

// Every benchmark builds and searches this one net, 2:250, so every address and file name below
// uses these two numbers.
constexpr int16_t kZone = 2;
constexpr int16_t kNet = 250;

// Builds a record as the compilation leaves it: NewNodeRecord from net defaults whose billing
// period, day, status, cost basis and fixed fee flag are all 1, dated 03-07-1993, with a sysop
// name made from the node number and a system name made from the point number, each fixed to 25
// characters. The lambda runs on the first call only, so every record shares one set of defaults.
NodeRecord CompiledRecord(NodeAddress address) {
  static const common::NetConfigRecord net = [] {
    common::NetConfigRecord defaults;
    defaults.default_billing_period = 1;
    defaults.default_billing_day = 1;
    defaults.default_billing_status = 1;
    defaults.default_cost_basis = 1;
    defaults.default_fixed_fee_flag = 1;
    return defaults;
  }();
  NodeRecord record = common::NewNodeRecord(address, net, "03-07-1993");
  record.sysop_name = common::FixedText("SYSOP " + std::to_string(address.node), 25);
  record.system_name = common::FixedText("SYSTEM " + std::to_string(address.point), 25);
  return record;
}

// A net of `nodes` nodes (0 up) followed by `points` points spread over the first nodes, with
// its index built.
struct Net {
  // The records go into one buffer in file order, nodes 0 up to nodes - 1 as point 0 and then the
  // points, and are written as the net's node file. The index is rebuilt only after that write,
  // since the rebuild works from the file on disk.
  Net(int nodes, int points) {
    state.data_dir = dir.prefix();
    std::string bytes;
    std::vector<uint8_t> encoded(common::kNodeRecordSize);
    auto append = [&](NodeAddress address) {
      common::EncodeNodeRecord(CompiledRecord(address), encoded);
      bytes.append(encoded.begin(), encoded.end());
    };
    for (int node = 0; node < nodes; ++node) {
      append(NodeAddress{kZone, kNet, static_cast<int16_t>(node), 0});
    }
    for (int i = 0; i < points; ++i) point_addresses.push_back(PointAddress(i));
    for (const NodeAddress& address : point_addresses) append(address);
    dir.Write(common::NodeFileName("", {kZone, kNet}), bytes);
    billing::RebuildNetIndex(state, {kZone, kNet});
  }
  // Fifty points per node, numbered from 1: i = 0 gives node 0 point 1, i = 49 gives node 0 point
  // 50, and i = 50 gives node 1 point 1. So 1,000 points lie on nodes 0 to 19, and 2,000 lie on
  // nodes 0 to 39.
  static NodeAddress PointAddress(int i) {
    return NodeAddress{kZone, kNet, static_cast<int16_t>(i / 50), static_cast<int16_t>(i % 50 + 1)};
  }

  testing_support::TempDir dir;
  billing::BillingState state;
  // The points in the order they were appended, which is the order BM_PointLookups walks them.
  std::vector<NodeAddress> point_addresses;
};

void BM_RebuildNetIndex(benchmark::State& bench) {
  Net net(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
  // Each round rebuilds the index of the same unchanged file, so every round does the same work on
  // 10,000 records.
  for (auto _ : bench) billing::RebuildNetIndex(net.state, {kZone, kNet});
  bench.SetItemsProcessed(bench.iterations() * (bench.range(0) + bench.range(1)));
}
BENCHMARK(BM_RebuildNetIndex)->Args({8000, 2000})->Unit(benchmark::kMillisecond);

// Every point of the net looked up once, in the order they were added.
void BM_PointLookups(benchmark::State& bench) {
  const bool cached = bench.range(1) != 0;
  Net net(100, static_cast<int>(bench.range(0)));
  NodeRecord work;
  for (auto _ : bench) {
    // A new cache each round, so every round pays again for filling it instead of timing only hits
    // left by the round before.
    common::RecordKeyCache keys;
    for (const NodeAddress& address : net.point_addresses) {
      work.address = address;
      bool found = common::FindNodeRecord(net.state.data_dir, work, net.state.node_compare_record,
                                          cached ? &keys : nullptr);
      benchmark::DoNotOptimize(found);
    }
  }
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_PointLookups)
    ->ArgNames({"points", "cached"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// The compiler's round for a new point: a lookup that finds nothing, then an add-only write.
void BM_AddPoints(benchmark::State& bench) {
  const bool cached = bench.range(1) != 0;
  const int points = static_cast<int>(bench.range(0));
  for (auto _ : bench) {
    bench.PauseTiming();
    // A new net of 100 nodes and no points each round, built outside the timing. With one net
    // kept, the second round's lookups would find the points the first round added.
    Net net(100, 0);
    bench.ResumeTiming();
    common::RecordKeyCache keys;
    for (int i = 0; i < points; ++i) {
      // The lookup and the add-only write get the same work record and the same key cache, or both
      // get none.
      net.state.node_work_record = CompiledRecord(Net::PointAddress(i));
      common::FindNodeRecord(net.state.data_dir, net.state.node_work_record,
                             net.state.node_compare_record, cached ? &keys : nullptr);
      billing::WriteNodeRecord(net.state, billing::WriteMode::kAddOnly, cached ? &keys : nullptr);
    }
  }
  bench.SetItemsProcessed(bench.iterations() * points);
}
BENCHMARK(BM_AddPoints)
    ->ArgNames({"points", "cached"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_NodeLookups(benchmark::State& bench) {
  Net net(1000, 0);
  NodeRecord work;
  for (auto _ : bench) {
    // Nodes 0 to 999, the whole net, looked up without any key cache.
    for (int16_t node = 0; node < 1000; ++node) {
      work.address = NodeAddress{kZone, kNet, node, 0};
      bool found = common::FindNodeRecord(net.state.data_dir, work, net.state.node_compare_record);
      benchmark::DoNotOptimize(found);
    }
  }
  bench.SetItemsProcessed(bench.iterations() * 1000);
}
BENCHMARK(BM_NodeLookups)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

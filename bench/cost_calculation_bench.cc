// The network cost calculation of a large net: the area receiver list rebuilt from echo lists and
// hub area files, the even share, the echo costs by traffic and every charge written. Doubling the
// records and the areas should cost little more than twice the time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "billing/cost/cost_calculation.h"
#include "billing/cost/cost_testing.h"
#include "billing/frame/state_testing.h"
#include "common/values/value_routines.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kReceiversPerArea = 20;
constexpr int kAreasPerHub = 20;

std::string Tag(int area) {
  std::string number = std::to_string(area);
  return "E" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
}

// records records of net 2:250: node n and its point n.1 for n from 1; four in five nodes pay by
// echo volume (2,000 of 5,000 records), the rest share the even cost. Every area is read by 20 of
// them: 10 list it in their echo list, 10 are fed by a hub (a sharer) through its area file.
struct CostNet {
  CostNet(int records, int areas) {
    t.state.current_net = {2, 250};
    std::vector<common::NodeRecord> nodes;
    std::vector<int> echo_billed;  // node numbers
    std::vector<int> hubs;
    for (int i = 0; i < records; ++i) {
      const auto node = static_cast<int16_t>(i / 2 + 1);
      const auto point = static_cast<int16_t>(i % 2);
      const bool billed = point == 0 && node % 5 != 0;
      if (billed) echo_billed.push_back(node);
      if (point == 0 && !billed) hubs.push_back(node);
      nodes.push_back(billing::CostTestNode({2, 250, node, point}, billed ? 3 : 2, 0, 0));
    }
    billing::WriteTestNet(t.state.data_dir, {2, 250}, nodes);
    billing::WriteTestNetCosts(t.state.data_dir, {2, 250}, 1000, 500);

    std::vector<std::string> echo_lists(echo_billed.size());
    std::vector<std::string> hub_files(static_cast<size_t>(areas / kAreasPerHub + 1), "Hub\r\n");
    std::vector<std::pair<std::string, int32_t>> traffic;
    const auto billed_count = static_cast<int>(echo_billed.size());
    for (int area = 0; area < areas; ++area) {
      std::string& hub_file = hub_files[static_cast<size_t>(area / kAreasPerHub)];
      hub_file += "P " + Tag(area);
      for (int j = 0; j < kReceiversPerArea; ++j) {
        const int receiver = (area * 7 + j * 101) % billed_count;
        if (j < kReceiversPerArea / 2) {
          echo_lists[static_cast<size_t>(receiver)] += Tag(area) + "\r\n";
        } else {
          hub_file += " 250/" + std::to_string(echo_billed[static_cast<size_t>(receiver)]);
        }
      }
      hub_file += "\r\n";
      traffic.emplace_back(Tag(area), 100 + area * 37 % 5000);
    }
    for (size_t i = 0; i < echo_lists.size(); ++i) {
      if (echo_lists[i].empty()) continue;
      t.dir.Write("250-" + std::to_string(echo_billed[i]) + ".ELS", echo_lists[i]);
    }
    for (size_t h = 0; h < hub_files.size(); ++h) {
      t.dir.Write("250-" + std::to_string(hubs[h]) + ".ARE", hub_files[h]);
    }
    t.dir.Write("AREASUM.DAT",
                billing::TestTrafficBytes(
                    static_cast<int32_t>(common::DateToDayNumber("03-07-1993")), traffic));
  }
  billing::TestState t;
};

void BM_CalculateNetworkCost(benchmark::State& run) {
  CostNet net(static_cast<int>(run.range(0)), static_cast<int>(run.range(1)));
  int round = 0;
  for (auto _ : run) {
    // Other costs each round, so that every charge is written again.
    run.PauseTiming();
    ++round;
    billing::WriteTestNetCosts(net.t.state.data_dir, {2, 250}, 1000 + round % 2, 500 + round % 2);
    run.ResumeTiming();
    billing::CalculateNetworkCost(net.t.state);
  }
  run.counters["records"] = static_cast<double>(run.range(0));
  run.counters["areas"] = static_cast<double>(run.range(1));
}
BENCHMARK(BM_CalculateNetworkCost)
    ->Args({5000, 1000})
    ->Args({10000, 2000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

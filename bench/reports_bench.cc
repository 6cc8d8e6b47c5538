// The four report programs over a net of 10,000 records (9,000 nodes in their slots and 1,000
// points in the point area): one pass over the index and the records, and both files written.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/processes/clock.h"
#include "reports/report_programs.h"
#include "reports/test_net.h"

namespace {

// 9,000 nodes in their slots plus 1,000 points gives the 10,000 records counted per round.
constexpr int kNodes = 9000;
constexpr int kPoints = 1000;

// A net whose records cover every selection and both signs of balance.
class LargeNet {
 public:
  // Points follow the nodes, ten to a node: i = 9000 gives node 0 point 1, i = 9009 gives node 0
  // point 10, and i = 9010 gives node 1 point 1. So the 1,000 points lie on nodes 0 to 99.
  LargeNet() {
    char pattern[] = "/tmp/reports_bench.XXXXXX";
    directory_ = mkdtemp(pattern);
    std::vector<common::NodeRecord> records;
    std::vector<int16_t> slots(kNodes), points;
    for (int i = 0; i < kNodes + kPoints; ++i) {
      const bool point = i >= kNodes;
      const common::NodeAddress address{2, 250, int16_t(point ? (i - kNodes) / 10 : i),
                                        int16_t(point ? (i - kNodes) % 10 + 1 : 0)};
      // The fourth argument cycles 1 to 4. The balance i % 200 - 100 + 0.25 runs from -99.75 to
      // 99.25, so both signs occur.
      common::NodeRecord record =
          reports::TestRecord(address, "SYSOP NUMBER " + std::to_string(i), int16_t(i % 4 + 1),
                              float(i % 200 - 100) + 0.25f, 5.0f);
      reports::SetText(record.contact_field1, "STREET " + std::to_string(i) + ", SUITE 1");
      // Every seventh record gets system state 2 and every eleventh membership status 1, so each
      // selection finds records either way.
      record.system_state = i % 7 == 0 ? 2 : 1;
      record.membership_status = i % 11 == 0 ? 1 : 2;
      records.push_back(record);
      // Record numbers count from 1. A node's slot, indexed by its node number, holds i + 1 (node
      // 5 gives 6), and the points list holds 9001 to 10000.
      if (point) {
        points.push_back(int16_t(i + 1));
      } else {
        slots[size_t(i)] = int16_t(i + 1);
      }
    }
    reports::WriteNet(prefix(), {2, 250}, records, slots, points);
    reports::WriteDefaultNet(prefix(), 2, 250);
  }
  ~LargeNet() { std::filesystem::remove_all(directory_); }
  std::string prefix() const { return directory_ + "/"; }

 private:
  std::string directory_;
};

void RunReport(benchmark::State& bench, const reports::ReportProgram& program) {
  // Static, so the net is built on the first report run and shared by all four benchmarks. The
  // fixed clock gives every run the same date and time.
  static const LargeNet net;
  platform::FixedClock clock("05-07-1993", "14:05:09");
  for (auto _ : bench) {
    reports::ReportState state;
    state.data_dir = net.prefix();
    state.clock = &clock;
    // Both output streams go into one stream that is never read. A nonzero return marks the
    // benchmark as failed.
    std::ostringstream errors;
    if (reports::RunReportProgram(program, state, errors, errors) != 0) {
      bench.SkipWithError("failed");
    }
  }
  bench.SetItemsProcessed(bench.iterations() * (kNodes + kPoints));
}

void BM_Tmr0001(benchmark::State& bench) { RunReport(bench, reports::kTmr0001); }
void BM_Tmr0002(benchmark::State& bench) { RunReport(bench, reports::kTmr0002); }
void BM_Tmr0003(benchmark::State& bench) { RunReport(bench, reports::kTmr0003); }
void BM_Tmr0004(benchmark::State& bench) { RunReport(bench, reports::kTmr0004); }

BENCHMARK(BM_Tmr0001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tmr0002)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tmr0003)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tmr0004)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

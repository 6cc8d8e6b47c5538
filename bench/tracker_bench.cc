// The tracker over a hub's traffic: one scan of a packet that names 50,000 or 100,000 echos
// with 80-character tags into an empty AREASUM.DAT, then the summary of the file it saved. Each
// tag is found through the index of tags, so twice the echos should take about twice the time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes/clock.h"
#include "platform/terminal/plain_console.h"
#include "testing/temp_dir.h"
#include "tracker/test_packets.h"
#include "tracker/traffic_tracker.h"

namespace {

// The console of the runs: what they write goes nowhere, and no key is ever waited for.
class DiscardingConsole : public platform::PlainConsole {
 public:
  platform::KeyStroke ReadKey() override { return {}; }

 protected:
  void WriteBytes(std::string_view) override {}
};

// A run of areasum on a data directory of its own.
class TrackerRun {
 public:
  TrackerRun() {
    state_.tallyman = data_.path();
    state_.console = &console_;
    state_.clock = &clock_;
    state_.scan_control = &control_;
  }
  void Run(const std::vector<std::string>& words) {
    state_.command_line = tracker::CommandLineFromArguments(words);
    if (tracker::RunTrafficTracker(state_) != 0) throw std::runtime_error("areasum failed");
  }
  void RemoveData() const { std::filesystem::remove(data_.File("AREASUM.DAT")); }

 private:
  testing_support::TempDir data_;
  DiscardingConsole console_;
  platform::FixedClock clock_{"03-07-1993", "12:30:00"};
  tracker::testing::ScriptedScanControl control_;
  tracker::TrackerState state_;
};

void BM_ScanManyEchos(benchmark::State& bench) {
  testing_support::TempDir in;
  in.Write("hub.pkt", tracker::testing::PacketOfManyEchos(static_cast<int>(bench.range(0))));
  TrackerRun run;
  for (auto _ : bench) {
    bench.PauseTiming();
    run.RemoveData();
    bench.ResumeTiming();
    run.Run({"SCAN:" + in.path(), "SHOW"});
  }
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_ScanManyEchos)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The second scan of the same echos: every tag is known, so each message is one lookup.
void BM_RescanManyEchos(benchmark::State& bench) {
  testing_support::TempDir in;
  in.Write("hub.pkt", tracker::testing::PacketOfManyEchos(static_cast<int>(bench.range(0))));
  TrackerRun run;
  run.Run({"SCAN:" + in.path()});
  for (auto _ : bench) run.Run({"SCAN:" + in.path()});
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_RescanManyEchos)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#include "billing/settings/config_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

using common::NetConfigRecord;
using common::NodeAddress;
using testing_support::TempDir;

NetConfigRecord Keyed(int16_t zone, int16_t net, const std::string& marker) {
  NetConfigRecord record;
  record.key = NodeAddress{zone, net, 0, 0};
  record.net_address = NodeAddress{zone, net, 0, 0};
  record.net_text_a = common::FixedText(marker, 40);
  return record;
}

std::vector<std::string> Markers(const TempDir& dir) {
  std::string bytes = dir.Read("TALLYMAN.CFG");
  std::vector<std::string> markers;
  for (size_t at = 0; at + common::kNetConfigRecordSize <= bytes.size();
       at += common::kNetConfigRecordSize) {
    markers.push_back(common::TrimText(bytes.substr(at + 142, 40)));
  }
  return markers;
}

void Store(const TempDir& dir, NetConfigRecord record) {
  SaveNetConfig(dir.prefix(), record.key.zone_net(), record);
}

TEST(SaveNetConfig, AppendsNewNetsAndReplacesInPlace) {
  TempDir dir;
  Store(dir, Keyed(0, 0, "global"));
  EXPECT_EQ(dir.Size("TALLYMAN.CFG"), common::kNetConfigRecordSize);
  Store(dir, Keyed(1, 105, "first"));
  Store(dir, Keyed(2, 250, "second"));
  Store(dir, Keyed(1, 105, "first again"));
  Store(dir, Keyed(0, 0, "global again"));
  EXPECT_EQ(Markers(dir), (std::vector<std::string>{"global again", "first again", "second"}));
  EXPECT_FALSE(dir.Exists("TCFGTEMP.TMP"));
}

// The record waits in memory while the keys are searched: a link planted under the old park
// file's name is neither written through nor removed.
TEST(SaveNetConfig, WritesNothingButTheConfigurationFile) {
  TempDir dir;
  TempDir outside;
  outside.Write("victim", "untouched");
  std::filesystem::create_symlink(outside.File("victim"), dir.File("TCFGTEMP.TMP"));
  Store(dir, Keyed(0, 0, "global"));
  Store(dir, Keyed(2, 250, "net"));
  EXPECT_EQ(Markers(dir), (std::vector<std::string>{"global", "net"}));
  EXPECT_EQ(outside.Read("victim"), "untouched");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("TCFGTEMP.TMP")));
}

TEST(SaveNetConfig, RecordOneMatchesOnlyTheGlobalKey) {
  TempDir dir;
  // A file whose first record carries a net key: a store of that net appends after it, unless
  // it is the only record.
  Store(dir, Keyed(2, 250, "only"));
  Store(dir, Keyed(2, 250, "replaced"));
  EXPECT_EQ(Markers(dir), (std::vector<std::string>{"replaced"}));
  Store(dir, Keyed(1, 1, "other"));
  Store(dir, Keyed(2, 250, "appended"));
  EXPECT_EQ(Markers(dir), (std::vector<std::string>{"replaced", "other", "appended"}));
}

TEST(SaveNetConfig, ZoneZeroAddressIsStoredAsNet9999) {
  TempDir dir;
  NetConfigRecord global = Keyed(0, 0, "global");
  SaveNetConfig(dir.prefix(), {0, 0}, global);
  EXPECT_EQ(global.net_address, (NodeAddress{0, 9999, 0, 0}));
  NetConfigRecord read;
  ASSERT_TRUE(common::ReadNetConfig(dir.prefix(), {0, 0}, read));
  EXPECT_EQ(read.net_address, (NodeAddress{0, 9999, 0, 0}));
}

TEST(SaveNetConfig, LeavesOtherRecordsAndAPartialTailAlone) {
  TempDir dir;
  for (auto [zone, net, marker] :
       {std::tuple{0, 0, "g"}, {1, 1, "a"}, {2, 250, "b"}, {3, 3, "c"}, {4, 4, "d"}}) {
    Store(dir, Keyed(static_cast<int16_t>(zone), static_cast<int16_t>(net), marker));
  }
  std::string before = dir.Read("TALLYMAN.CFG");
  dir.Write("TALLYMAN.CFG", before + "partial");
  Store(dir, Keyed(2, 250, "B"));
  std::string after = dir.Read("TALLYMAN.CFG");
  const size_t size = common::kNetConfigRecordSize;
  EXPECT_EQ(after.substr(0, 2 * size), before.substr(0, 2 * size));
  EXPECT_EQ(after.substr(3 * size, 2 * size), before.substr(3 * size, 2 * size));
  EXPECT_EQ(Markers(dir)[2], "B");
  Store(dir, Keyed(5, 5, "appended over the partial tail"));
  EXPECT_EQ(Markers(dir).size(), 6u);
  EXPECT_EQ(dir.Size("TALLYMAN.CFG"), static_cast<int64_t>(6 * size));
}

// The cache changes how a store finds its record, never which one: the same stores with and
// without it leave the same file and the same buffers, record 1's rule included, also when the
// file is compacted between two operations.
TEST(SaveNetConfig, StoresThroughTheCacheAsWithout) {
  TempDir plain_dir;
  TempDir cached_dir;
  std::optional<common::ConfigRecordCache> operation(std::in_place);
  auto both = [&](NetConfigRecord record) {
    common::ConfigRecordCache& cache = *operation;
    NetConfigRecord cached = record;
    Store(plain_dir, record);
    SaveNetConfig(cached_dir.prefix(), cached.key.zone_net(), cached, &cache);
    Store(plain_dir, Keyed(0, 0, "unused"));  // keeps the two buffers comparable below
    NetConfigRecord again = Keyed(0, 0, "unused");
    SaveNetConfig(cached_dir.prefix(), {0, 0}, again, &cache);
  };
  both(Keyed(2, 250, "only"));
  both(Keyed(2, 250, "replaced"));
  both(Keyed(1, 105, "a"));
  both(Keyed(2, 250, "record 3"));
  both(Keyed(1, 105, "b"));
  EXPECT_EQ(cached_dir.Read("TALLYMAN.CFG"), plain_dir.Read("TALLYMAN.CFG"));
  EXPECT_FALSE(cached_dir.Exists("TCFGTEMP.TMP"));

  NetConfigRecord buffer;
  CompactConfigFile(plain_dir.prefix(), {1, 105}, buffer);
  CompactConfigFile(cached_dir.prefix(), {1, 105}, buffer);
  operation.emplace();
  both(Keyed(1, 105, "c"));
  both(Keyed(2, 250, "d"));
  EXPECT_EQ(cached_dir.Read("TALLYMAN.CFG"), plain_dir.Read("TALLYMAN.CFG"));
  EXPECT_EQ(Markers(cached_dir), (std::vector<std::string>{"only", "unused", "d", "c"}));
}

// A compiled net's flag and number are stored in one write of its record as the file holds it;
// the rest of the record and the other records stay as they are. A net without a record gets one
// with the defaults.
TEST(StoreCompiledNet, StoresTheFlagAndTheNumberInOneWriteOfTheRecord) {
  struct Case {
    std::optional<float> number;
    bool clear_flag;
    float stored_number;
    float stored_flag;
  } cases[] = {
      {362.0f, true, 362.0f, 0.0f},
      {362.0f, false, 362.0f, -1.0f},  // a pointlist of the net still waits for its flush
      {std::nullopt, true, 355.0f, 0.0f},
      {std::nullopt, false, 355.0f, -1.0f},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Store(dir, Keyed(0, 0, "global"));
    NetConfigRecord net = Keyed(2, 250, "net");
    net.last_nodelist_number = 355;
    net.rebuild_flag = -1;
    Store(dir, net);
    Store(dir, Keyed(2, 251, "other"));
    const std::string before = dir.Read("TALLYMAN.CFG");
    common::ConfigRecordCache cache;
    int64_t writes = 0;
    {
      platform::ScopedFileFaults faults;
      StoreCompiledNet(dir.prefix(), {2, 250}, c.number, c.clear_flag, cache);
      writes = faults.operations();
    }
    EXPECT_EQ(writes, c.number || c.clear_flag ? 1 : 0);
    NetConfigRecord stored;
    ASSERT_TRUE(common::ReadNetConfig(dir.prefix(), {2, 250}, stored));
    EXPECT_EQ(stored.last_nodelist_number, c.stored_number);
    EXPECT_EQ(stored.rebuild_flag, c.stored_flag);
    // Every other byte as it was.
    std::string after = dir.Read("TALLYMAN.CFG");
    const size_t record = common::kNetConfigRecordSize;
    after.replace(record + common::kLastNodelistNumberOffset, 4, before,
                  record + common::kLastNodelistNumberOffset, 4);
    after.replace(record + common::kRebuildFlagOffset, 4, before,
                  record + common::kRebuildFlagOffset, 4);
    EXPECT_EQ(after, before);
  }
  TempDir dir;
  Store(dir, Keyed(0, 0, "global"));
  common::ConfigRecordCache cache;
  StoreCompiledNet(dir.prefix(), {2, 252}, 3.0f, true, cache);
  NetConfigRecord stored;
  ASSERT_TRUE(common::ReadNetConfig(dir.prefix(), {2, 252}, stored));
  EXPECT_EQ(stored.last_nodelist_number, 3.0f);
  EXPECT_EQ(stored.rebuild_flag, 0.0f);
  EXPECT_EQ(common::TrimText(stored.domain_name), "FIDONET");
}

TEST(CompactConfigFile, DropsTheNetAndKeepsTheOrder) {
  TempDir dir;
  std::string bytes;
  for (const NetConfigRecord& record :
       {Keyed(0, 0, "g"), Keyed(1, 105, "x"), Keyed(2, 250, "keep"), Keyed(1, 105, "y")}) {
    std::vector<uint8_t> encoded(common::kNetConfigRecordSize);
    common::EncodeNetConfigRecord(record, encoded);
    bytes.append(encoded.begin(), encoded.end());
  }
  dir.Write("TALLYMAN.CFG", bytes);
  NetConfigRecord buffer;
  CompactConfigFile(dir.prefix(), {1, 105}, buffer);
  EXPECT_EQ(Markers(dir), (std::vector<std::string>{"g", "keep"}));
  EXPECT_EQ(dir.LeftTemporaries(), std::vector<std::string>{});

  CompactConfigFile(dir.prefix(), {2, 250}, buffer);
  EXPECT_EQ(Markers(dir), (std::vector<std::string>{"g"}));
  CompactConfigFile(dir.prefix(), {0, 0}, buffer);
  EXPECT_EQ(Markers(dir), (std::vector<std::string>{"g"}));
}

TEST(CompactConfigFile, AFailureBetweenItsWritesLeavesTheOldFile) {
  TempDir dir;
  Store(dir, Keyed(0, 0, "g"));
  Store(dir, Keyed(1, 105, "x"));
  Store(dir, Keyed(2, 250, "y"));
  std::string before = dir.Read("TALLYMAN.CFG");
  // Files may grow to one record and a half: the second write of the new file fails.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = common::kNetConfigRecordSize * 3 / 2;
  setrlimit(RLIMIT_FSIZE, &limited);
  NetConfigRecord buffer;
  EXPECT_THROW(CompactConfigFile(dir.prefix(), {9, 9}, buffer), platform::Failure);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(dir.Read("TALLYMAN.CFG"), before);
  EXPECT_TRUE(common::ReadNetConfig(dir.prefix(), {2, 250}, buffer));
}

// Every step of a compaction failing or stopping in turn: TALLYMAN.CFG is always the old file or
// the new one, never a mixture or a loss, and a rerun after the fault ends with the new file.
TEST(CompactConfigFile, EveryStepFailingOrStoppingLeavesTheOldOrTheNewFile) {
  std::optional<TempDir> dir;
  NetConfigRecord buffer;
  auto setup = [&] {
    dir.emplace();
    Store(*dir, Keyed(0, 0, "g"));
    Store(*dir, Keyed(1, 105, "x"));
    Store(*dir, Keyed(2, 250, "y"));
    Store(*dir, Keyed(1, 105, "z"));
  };
  auto compact = [&] { CompactConfigFile(dir->prefix(), {1, 105}, buffer); };
  setup();
  const std::string before = dir->Read("TALLYMAN.CFG");
  compact();
  const std::string after = dir->Read("TALLYMAN.CFG");
  ASSERT_NE(before, after);
  const int64_t steps =
      testing_support::SweepFileFaults(setup, compact, [&](const testing_support::FaultedRun&) {
        const std::string stored = dir->Read("TALLYMAN.CFG");
        EXPECT_TRUE(stored == before || stored == after);
        compact();
        EXPECT_EQ(dir->Read("TALLYMAN.CFG"), after);
      });
  EXPECT_GE(steps, 3);
}

}  // namespace
}  // namespace billing

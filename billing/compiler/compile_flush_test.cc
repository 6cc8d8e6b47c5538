// A net counts as compiled only once the disk holds it: its RebuildFlag is cleared and its
// nodelist number stored only after its files' flushes ended without error, and a net whose last
// compilation did not end so is done again, its files written again whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "billing/compiler/compile_testing.h"
#include "billing/compiler/nodelist_group.h"
#include "billing/settings/config_store.h"
#include "common/records/net_config_record.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"

namespace billing {
namespace {

using platform::FileOperation;

constexpr int kFirstNet = 1000;

std::string Key(int net) { return "N" + common::NetFileKey({2, static_cast<float>(net)}); }

// A network of `nets` nets of three nodes each, 2:1000 on, all of FIDONET, and its list
// NODELIST.362.
void SetUpNetwork(const TestState& t, int nets) {
  std::filesystem::create_directories(t.dir.File("NL"));
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
  std::vector<std::string> lines = {";A list -- Day number 362 : 00000",
                                    "Zone,2,Europe,Town,Zone_Sysop,1-1,9600"};
  for (int net = kFirstNet; net < kFirstNet + nets; ++net) {
    ConfigureNet(t, 2, static_cast<int16_t>(net), "FIDONET");
    lines.push_back("Host," + std::to_string(net) + ",Net,Town,Host_Sysop,1-1,9600");
    for (int node = 1; node <= 3; ++node) {
      lines.push_back("," + std::to_string(node) + ",Node,Town,Sysop,1-1,9600");
    }
  }
  t.dir.Write("NL/NODELIST.362", CheckedListText(lines));
}

// A run of its own on the directory, as a new start of the program would be.
void CompileNetwork(const TestState& t, const std::string& command_line = "NODELIST FIDONET") {
  TestState run({}, command_line);
  run.state.data_dir = t.dir.prefix();
  CompileNodelistGroup(run.state, "FIDONET");
}

common::NetConfigRecord Config(const TestState& t, int net) {
  common::NetConfigRecord config;
  common::ReadNetConfig(t.dir.prefix(), {2, static_cast<float>(net)}, config);
  return config;
}

struct Operation {
  FileOperation operation;
  std::string name;  // the file's name, without its directory
};

// The file operations of run on a fresh directory from set_up, in order, each found by stopping
// a run there, up to the first that `wanted` picks (all of them when none does).
std::vector<Operation> OperationsUntil(const std::function<void(const TestState&)>& set_up,
                                       const std::function<void(const TestState&)>& run,
                                       const std::function<bool(const Operation&)>& wanted) {
  std::vector<Operation> operations;
  ForEachStoppedOperation(
      set_up, run, [&](const platform::SimulatedCrash& crash, const TestState&) {
        operations.push_back(
            Operation{crash.operation, crash.host_path.substr(crash.host_path.rfind('/') + 1)});
        return !wanted(operations.back());
      });
  return operations;
}

// The run after a failed one, with /U as cron runs it, on the network of `nets` nets: it takes
// none of them as compiled, compiles every one, and leaves each stored, flag cleared, sound.
void ExpectTheNextRunCompilesEveryNet(const TestState& t, int nets) {
  const size_t log_before = t.dir.Read("TALLYMAN.LOG").size();
  CompileNetwork(t, "NODELIST /U FIDONET");
  const std::string rerun = t.dir.Read("TALLYMAN.LOG").substr(log_before);
  EXPECT_EQ(rerun.find("NOT RECOMPILED"), std::string::npos) << rerun;
  for (int net = kFirstNet; net < kFirstNet + nets; ++net) {
    EXPECT_NE(rerun.find("   2:" + std::to_string(net) + "  4 systems scanned"), std::string::npos)
        << net << rerun;
    const common::NetConfigRecord config = Config(t, net);
    EXPECT_EQ(config.last_nodelist_number, 362.0f) << net;
    EXPECT_EQ(config.rebuild_flag, 0.0f) << net;
    EXPECT_EQ(DatabaseFaults(t, {2, static_cast<float>(net)}), "") << net;
    EXPECT_EQ(NodeRecords(t, {2, static_cast<float>(net)}).size(), 4u) << net;
  }
}

// A network of more than 16 nets after the first: the flushes of 16 nets run on while the next
// nets are compiled, and the flush of the first net, waited for once 16 later nets are done,
// fails at its wait, through the fault seam. The failed net and the nets queued behind it are
// not stored and the log names them; the next run with /U compiles them again instead of taking
// them as compiled.
TEST(CompileFlush, AFlushThatFailedBehindManyNetsLeavesItsNetToTheNextRun) {
  constexpr int kNets = 24;
  auto set_up = [](const TestState& t) { SetUpNetwork(t, kNets); };
  int syncs_of_first = 0;
  const std::vector<Operation> operations = OperationsUntil(
      set_up, [](const TestState& t) { CompileNetwork(t); },
      [&syncs_of_first](const Operation& operation) {
        // The first flush of the node file is started, the second ends it.
        return operation.operation == FileOperation::kSync &&
               operation.name == Key(kFirstNet) + ".NOD" && ++syncs_of_first == 2;
      });
  ASSERT_EQ(syncs_of_first, 2);
  // Its flush is waited for only once 16 nets after it have been done.
  int later_nets_done = 0;
  for (int net = kFirstNet + 1; net < kFirstNet + kNets; ++net) {
    for (const Operation& operation : operations) {
      if (operation.operation == FileOperation::kSync && operation.name == Key(net) + ".NLR") {
        ++later_nets_done;
        break;
      }
    }
  }
  EXPECT_EQ(later_nets_done, 16);

  for (const int error : {EIO, ENOSPC}) {
    TestState t;
    set_up(t);
    {
      platform::ScopedFileFaults faults;
      faults.FailAt(static_cast<int64_t>(operations.size()), error);
      EXPECT_THROW(CompileNetwork(t), platform::Failure);
    }
    const std::string log = t.dir.Read("TALLYMAN.LOG");
    for (int net = kFirstNet; net < kFirstNet + kNets; ++net) {
      const common::NetConfigRecord config = Config(t, net);
      EXPECT_EQ(config.last_nodelist_number, 0.0f) << net;
      const std::string left = std::string(17, ' ') + "   2:" + std::to_string(net) +
                               "  NOT COMPILED - the next run compiles it again\r\n";
      if (net <= kFirstNet + 16) {
        EXPECT_EQ(config.rebuild_flag, -1.0f) << net;
        EXPECT_NE(log.find(left), std::string::npos) << net << log;
      } else {
        EXPECT_EQ(log.find(left), std::string::npos) << net << log;
      }
    }

    ExpectTheNextRunCompilesEveryNet(t, kNets);
  }
}

// A failure late in a run of many nets, the flush of its last net failing at its wait: the nets
// stored while the run went on are taken back (a failing disk may have lost what it reported
// flushed), with their RebuildFlag set again and their number kept, and the log names every net
// of the run; the next run with /U compiles all of them again.
TEST(CompileFlush, AFailureTakesBackTheNetsStoredBeforeIt) {
  constexpr int kNets = 24;
  constexpr int kLastNet = kFirstNet + kNets - 1;
  auto set_up = [](const TestState& t) { SetUpNetwork(t, kNets); };
  int syncs_of_last = 0;
  const std::vector<Operation> operations = OperationsUntil(
      set_up, [](const TestState& t) { CompileNetwork(t); },
      [&syncs_of_last](const Operation& operation) {
        return operation.operation == FileOperation::kSync &&
               operation.name == Key(kLastNet) + ".NOD" && ++syncs_of_last == 2;
      });
  ASSERT_EQ(syncs_of_last, 2);

  TestState t;
  set_up(t);
  {
    platform::ScopedFileFaults faults;
    faults.FailAt(static_cast<int64_t>(operations.size()), EIO);
    EXPECT_THROW(CompileNetwork(t), platform::Failure);
  }
  const std::string log = t.dir.Read("TALLYMAN.LOG");
  int stored_before = 0;
  for (int net = kFirstNet; net <= kLastNet; ++net) {
    const common::NetConfigRecord config = Config(t, net);
    EXPECT_EQ(config.rebuild_flag, -1.0f) << net;
    if (config.last_nodelist_number == 362.0f) ++stored_before;
    EXPECT_NE(log.find(std::string(17, ' ') + "   2:" + std::to_string(net) +
                       "  NOT COMPILED - the next run compiles it again\r\n"),
              std::string::npos)
        << net << log;
  }
  // Every net before the last was stored before its wait failed: those done before the last 16
  // while the run went on, the rest at its end.
  EXPECT_EQ(stored_before, kNets - 1);

  ExpectTheNextRunCompilesEveryNet(t, kNets);
}

// The order of a compilation's writes that marks a net compiled: the flag and the number of
// each net are written together, in the one write of its record that follows every flush of
// the net's files, and TALLYMAN.CFG is flushed after the last of those writes.
TEST(CompileFlush, FlagAndNumberAreStoredTogetherAfterTheFlushesThenFlushed) {
  // Two nets more than the flushes held: the first two are stored while the run goes on.
  constexpr int kNets = 18;
  auto set_up = [](const TestState& t) { SetUpNetwork(t, kNets); };
  const std::vector<Operation> operations = OperationsUntil(
      set_up, [](const TestState& t) { CompileNetwork(t); },
      [](const Operation&) { return false; });
  // The last flush ended of each net's files, and the writes of the configuration.
  size_t last_config_write = 0;
  size_t last_config_flush = 0;
  for (size_t i = 0; i < operations.size(); ++i) {
    if (operations[i].name != common::kConfigFileName) continue;
    if (operations[i].operation == FileOperation::kWrite) last_config_write = i;
    if (operations[i].operation == FileOperation::kSync) last_config_flush = i;
  }
  EXPECT_GT(last_config_flush, last_config_write);
  // The stops around the store of a net: a cleared flag comes with the number, and only after
  // the last flush of each of the net's files has ended.
  for (const int net : {kFirstNet, kFirstNet + kNets - 1}) {
    size_t files_flushed = 0;
    for (size_t i = 0; i < operations.size(); ++i) {
      if (operations[i].name.starts_with(Key(net)) &&
          operations[i].operation == FileOperation::kSync) {
        files_flushed = i;
      }
    }
    bool stored = false;
    for (size_t stop = files_flushed - 3; stop < std::min(files_flushed + 8, operations.size());
         ++stop) {
      TestState t;
      set_up(t);
      try {
        platform::ScopedFileFaults faults;
        faults.StopAt(static_cast<int64_t>(stop) + 1);
        CompileNetwork(t);
      } catch (const platform::SimulatedCrash&) {
      }
      const common::NetConfigRecord config = Config(t, net);
      EXPECT_EQ(config.rebuild_flag == 0.0f, config.last_nodelist_number == 362.0f)
          << net << " stop " << stop;
      if (config.rebuild_flag == 0.0f) {
        EXPECT_GT(stop, files_flushed) << net;
        stored = true;
      } else {
        EXPECT_EQ(config.rebuild_flag, -1.0f) << net << " stop " << stop;
      }
    }
    EXPECT_TRUE(stored) << net;
  }
}

// A net whose last compilation did not end with its flush (its RebuildFlag still set) has its
// node file, index, reference list and report written anew, each into a new file renamed over
// it, before its scan and after the flag; a net whose last compilation ended so writes nothing
// of them before its report head.
TEST(CompileFlush, ANetLeftWithItsFlagSetIsWrittenAnew) {
  for (const bool flag_set : {false, true}) {
    auto set_up = [flag_set](const TestState& t) {
      SetUpNetwork(t, 1);
      CompileNetwork(t);
      if (flag_set) {
        common::NetConfigRecord config = Config(t, kFirstNet);
        config.rebuild_flag = -1;
        SaveNetConfig(t.dir.prefix(), {2, kFirstNet}, config);
      }
    };
    const std::string key = Key(kFirstNet);
    const std::vector<Operation> operations = OperationsUntil(
        set_up, [](const TestState& t) { CompileNetwork(t); },
        [&key](const Operation& operation) {
          return operation.operation == FileOperation::kWrite && operation.name == key + ".NLR";
        });
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.back().name, key + ".NLR") << "the report head";
    std::vector<std::string> changed;  // what was written or renamed, in order, but the log
    for (const Operation& operation : operations) {
      if (operation.name == "TALLYMAN.LOG") continue;
      if (operation.operation == FileOperation::kWrite ||
          operation.operation == FileOperation::kRename) {
        changed.push_back(operation.name.substr(0, operation.name.find(".new~")) + " " +
                          std::string(platform::FileOperationName(operation.operation)));
      }
    }
    std::vector<std::string> expected = {std::string(common::kConfigFileName) + " write"};
    if (flag_set) {
      for (const char* extension : {".NOD", ".IDX", ".REF", ".NLR"}) {
        expected.push_back(key + extension + " write");
        expected.push_back(key + extension + " rename");
      }
    }
    expected.push_back(key + ".NLR write");
    EXPECT_EQ(changed, expected) << flag_set;
  }
}

}  // namespace
}  // namespace billing

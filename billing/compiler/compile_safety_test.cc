// The compiler stopped at every step: by a crash, a full disk, a broken disk or a torn write,
// then run again without the fault. Whatever the step, the net ends with one record per
// address, an index whose every word names its record and which names every live record, and
// reports that, taken together, name every new node and every change an uninterrupted run names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "billing/compiler/compile_testing.h"
#include "billing/compiler/nodelist_group.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/settings/config_store.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using common::NodeAddress;

const std::vector<std::string> kWeek1 = {
    ";A Test Nodelist for Friday, December 27, 1996 -- Day number 362 : 00000",
    "Zone,2,Europe,Town,Zone_Sysop,1-1,9600",
    "Host,250,Net_250,Town,Host_Sysop,1-1,9600",
    ",1,First_BBS,Town,Jane_Doe,1-1,9600",
    "Point,1,Point_One,Town,Point_Sysop,-Unpublished-,9600",
    "Hub,2,Hub_Two,Town,Hub_Sysop,1-1,9600",
    "Down,3,Down_Board,Town,Down_Sysop,1-1,9600",
    ",4,Fourth_BBS,Town,Fourth_Sysop,1-1,9600",
    ",5,Fifth_BBS,Town,Fifth_Sysop,1-1,9600",
    "Point,2,Point_Two,Town,Point_Sysop,-Unpublished-,9600",
    ",6,Sixth_BBS,Town,Sixth_Sysop,1-1,9600",
    "Host,251,Net_251,Town,Other_Sysop,1-1,9600",
    ",1,Other_Node,Town,Other,1-1,9600",
};

const std::vector<std::string> kWeek2 = {
    ";A Test Nodelist for Friday, January 3, 1997 -- Day number 003 : 00000",
    "Zone,2,Europe,Town,Zone_Sysop,1-1,9600",
    "Host,250,Net_250,Town,Host_Sysop,1-1,9600",
    ",1,First_BBS,Town,John_Roe,1-1,9600",
    "Point,1,Point_One,Town,Point_Sysop,-Unpublished-,9600",
    "Point,3,Point_Three,Town,Point_Sysop,-Unpublished-,9600",
    ",2,Hub_Two_Renamed,Town,Hub_Sysop,1-1,9600",
    ",3,Down_Board,Town,Down_Sysop,1-1,9600",
    "Down,4,Fourth_BBS,Town,Fourth_Sysop,1-1,9600",
    ",6,Sixth_BBS,Town,Sixth_Sysop,1-1,9600",
    ",7,Seventh_BBS,Town,Seventh_Sysop,1-1,9600",
    ",8,Eighth_BBS,Town,Eighth_Sysop,1-1,9600",
    "Host,251,Net_251,Town,Other_Sysop,1-1,9600",
};

const std::vector<std::string> kPoints1 = {"Point,7,Boss_Point,Town,P_Sysop,-Unpublished-"};
const std::vector<std::string> kPoints2 = {"Point,7,Boss_Point,Town,P_Sysop,-Unpublished-",
                                           "Point,8,New_Point,Town,P_Sysop,-Unpublished-"};

// A data directory with net 2:250 of FIDONET, its nodelists in NL and a pointlist of 2:250/6.
void SetUpNet(const TestState& t) {
  std::filesystem::create_directory(t.dir.File("NL"));
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n" +
                                  Pad("2:250/6", 20) + Pad("", 10) + t.dir.File("POINTS.LST") +
                                  "\r\n");
  ConfigureNet(t, 2, 250, "FIDONET");
}

void PutWeek(const TestState& t, int week) {
  if (week == 1) {
    t.dir.Write("NL/NODELIST.362", CheckedListText(kWeek1));
    t.dir.Write("POINTS.LST", ListText(kPoints1));
  } else {
    t.dir.Write("NL/NODELIST.003", CheckedListText(kWeek2));
    t.dir.Write("POINTS.LST", ListText(kPoints2));
  }
}

// The rerun after a fault skips what the faulted run stored as compiled: a net stored before
// its files were on disk would lose them for good.
constexpr char kCompileUnlessCompiled[] = "NODELIST /U 2:250";

// A run of its own on the directory, as a new start of the program would be.
void Compile(const TestState& t, const std::string& command_line = "NODELIST 2:250") {
  TestState run({}, command_line);
  run.state.data_dir = t.dir.prefix();
  CompileNodelistGroup(run.state, "2:250");
}

std::vector<std::string> ReportLines(const TestState& t) {
  std::vector<std::string> lines;
  const std::string report = CompileReport(t, {2, 250});
  for (size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(report.substr(at, end - at));
  }
  return lines;
}

// The lines of the report that name a node: new records, changes, back up and gone down.
std::set<std::string> NodeLines(const std::vector<std::string>& lines) {
  std::set<std::string> named;
  for (const std::string& line : lines) {
    if (line.starts_with("2:250/")) named.insert(line);
  }
  return named;
}

void ExpectSoundDatabase(const TestState& t, const std::string& when,
                         bool deleted_may_repeat = false) {
  EXPECT_EQ(DatabaseFaults(t, {2, 250}, deleted_may_repeat), "") << when;
}

using platform::FileFault;

int64_t CountOperations(const TestState& t) {
  platform::ScopedFileFaults faults;
  Compile(t);
  return faults.operations();
}

struct Baseline {
  int64_t operations_week1 = 0;
  int64_t operations_week2 = 0;
  std::set<std::string> week1_lines;
  std::set<std::string> week2_lines;
  std::vector<common::NodeRecord> week2_records;
};

Baseline CleanRun() {
  TestState t;
  SetUpNet(t);
  PutWeek(t, 1);
  Baseline baseline;
  baseline.operations_week1 = CountOperations(t);
  baseline.week1_lines = NodeLines(ReportLines(t));
  const size_t week1_count = ReportLines(t).size();
  PutWeek(t, 2);
  baseline.operations_week2 = CountOperations(t);
  std::vector<std::string> lines = ReportLines(t);
  baseline.week2_lines = NodeLines(
      std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(week1_count), lines.end()));
  baseline.week2_records = NodeRecords(t, {2, 250});
  return baseline;
}

std::set<std::string> Missing(const std::set<std::string>& expected,
                              const std::set<std::string>& got) {
  std::set<std::string> missing;
  for (const std::string& line : expected) {
    if (!got.count(line)) missing.insert(line);
  }
  return missing;
}

std::set<std::string> LiveAddresses(const std::vector<common::NodeRecord>& records) {
  std::set<std::string> addresses;
  for (const common::NodeRecord& record : records) {
    if (record.address.zone != 0 && record.deleted_flag != -1) {
      addresses.insert(common::FormatAddress(record.address));
    }
  }
  return addresses;
}

TEST(CompileSafety, BaselineNamesEveryKindOfLine) {
  const Baseline baseline = CleanRun();
  EXPECT_EQ(baseline.week1_lines.size(), 10u);  // 7 nodes of 2:250, 2 points, 1 pointlist point
  // John Roe, Hub_Two renamed and its hub status, the changed lines, point 3, nodes 7 and 8,
  // point 8, node 3 back up, nodes 4 and 5 gone down.
  EXPECT_GE(baseline.week2_lines.size(), 11u);
  EXPECT_GT(baseline.operations_week1, 20);
  EXPECT_GT(baseline.operations_week2, 20);
}

// Each fault a test of its own, so that the four run side by side.
class CompileFaultSweep : public ::testing::TestWithParam<FileFault> {
 protected:
  void Sweep(const std::function<void()>& setup, const std::function<void()>& run,
             const std::function<void(const testing_support::FaultedRun&)>& check) {
    const FileFault fault[] = {GetParam()};
    testing_support::SweepFileFaults(setup, run, check, {.faults = fault});
  }
};

// Every counted operation lies on the compilation's path: a failure at any of them ends it and
// never goes unnoticed.
TEST_P(CompileFaultSweep, FirstCompilationStoppedAtEveryStep) {
  const Baseline baseline = CleanRun();
  std::optional<TestState> t;
  Sweep(
      [&] {
        t.emplace();
        SetUpNet(*t);
        PutWeek(*t, 1);
      },
      [&] { Compile(*t); },
      [&](const testing_support::FaultedRun&) {
        Compile(*t, kCompileUnlessCompiled);
        ExpectSoundDatabase(*t, "week 1");
        EXPECT_EQ(Missing(baseline.week1_lines, NodeLines(ReportLines(*t))),
                  std::set<std::string>{});
      });
}

TEST_P(CompileFaultSweep, SecondWeekStoppedAtEveryStep) {
  const Baseline baseline = CleanRun();
  std::optional<TestState> t;
  size_t week1_count = 0;
  Sweep(
      [&] {
        t.emplace();
        SetUpNet(*t);
        PutWeek(*t, 1);
        Compile(*t);
        week1_count = ReportLines(*t).size();
        PutWeek(*t, 2);
      },
      [&] { Compile(*t); },
      [&](const testing_support::FaultedRun&) {
        Compile(*t, kCompileUnlessCompiled);
        ExpectSoundDatabase(*t, "week 2");
        std::vector<std::string> lines = ReportLines(*t);
        lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(week1_count));
        EXPECT_EQ(Missing(baseline.week2_lines, NodeLines(lines)), std::set<std::string>{});
        EXPECT_EQ(LiveAddresses(NodeRecords(*t, {2, 250})), LiveAddresses(baseline.week2_records));
      });
}

// A net larger than one batch of held records: the records of every batch are indexed when the
// batch is written, the last record of a batch included.
TEST_P(CompileFaultSweep, LargeNetStoppedAtEveryStep) {
  std::vector<std::string> list = {";A Large list -- Day number 362 : 00000",
                                   "Zone,2,Europe,Town,Zone_Sysop,1-1,9600",
                                   "Host,250,Net_250,Town,Host_Sysop,1-1,9600"};
  for (int node = 1; node <= 300; ++node) {
    list.push_back("," + std::to_string(node) + ",Node_" + std::to_string(node) + ",Town,Sysop_" +
                   std::to_string(node) + ",1-1,9600");
  }
  const std::string node_file = "N" + common::NetFileKey({2, 250}) + ".NOD";
  const std::string index_file = "N" + common::NetFileKey({2, 250}) + ".IDX";
  std::optional<TestState> t;
  auto setup = [&] {
    t.emplace();
    SetUpNet(*t);
    t->dir.Write("NL/NODELIST.362", CheckedListText(list));
  };
  auto record_count = [&](const TestState& state) {
    return state.dir.Exists(node_file)
               ? static_cast<size_t>(state.dir.Size(node_file)) / common::kNodeRecordSize
               : size_t{0};
  };
  setup();
  Compile(*t);
  const std::set<std::string> every_node = NodeLines(ReportLines(*t));
  ASSERT_EQ(every_node.size(), 301u);
  Sweep(
      setup, [&] { Compile(*t); },
      [&](const testing_support::FaultedRun& run) {
        // Before the rerun: no word names a missing record, whatever the fault left.
        const std::string index = t->dir.Exists(index_file) ? t->dir.Read(index_file) : "";
        const size_t records = record_count(*t);
        for (size_t offset = 0; offset + 2 <= index.size(); offset += 2) {
          const int16_t word =
              common::GetInt16(std::span<const uint8_t>(
                                   reinterpret_cast<const uint8_t*>(index.data()), index.size()),
                               offset);
          ASSERT_TRUE(word >= 0 && static_cast<size_t>(word) <= records) << "word " << offset / 2;
        }
        Compile(*t, kCompileUnlessCompiled);
        ExpectSoundDatabase(*t, "after the rerun");
        EXPECT_EQ(record_count(*t), 301u);
        const std::set<std::string> lines = NodeLines(ReportLines(*t));
        EXPECT_EQ(Missing(every_node, lines), std::set<std::string>{});
        // A torn write may leave the first half of one line, ended by the rerun; nothing else.
        EXPECT_LE(lines.size(), every_node.size() + (run.fault == FileFault::kTear ? 1 : 0));
      });
}

INSTANTIATE_TEST_SUITE_P(EveryFault, CompileFaultSweep,
                         ::testing::ValuesIn(platform::kEveryFileFault),
                         [](const ::testing::TestParamInfo<FileFault>& fault) {
                           return std::string(testing_support::FileFaultTestName(fault.param));
                         });

void PutIndex(const TestState& t, const std::string& index) {
  t.dir.Write("N" + common::NetFileKey({2, 250}) + ".IDX", index);
}

std::string Index(const TestState& t) {
  return t.dir.Read("N" + common::NetFileKey({2, 250}) + ".IDX");
}

// An index that names no record where the node file holds one: a node's word lost (0, an index
// put back from an older backup), past the end of the node file or negative, a point's word
// lost, the whole index zeroed. The repair before the scan builds it again from the node file,
// so every node keeps its one record and balance and none is reported as new.
TEST(CompileSafety, IndexMissingRecordsIsRepairedNotTakenAsEmpty) {
  struct Case {
    std::string name;
    std::function<void(const TestState&)> damage;
  } cases[] = {
      {"word lost",
       [](const TestState& t) {
         PutIndexWord(t, {2, 250}, 4 + 1, 0);
       }},
      {"word past the node file",
       [](const TestState& t) {
         PutIndexWord(t, {2, 250}, 4 + 1, 40);
       }},
      {"negative word",
       [](const TestState& t) {
         PutIndexWord(t, {2, 250}, 4 + 1, -3);
       }},
      {"point word lost",
       [](const TestState& t) {
         // 2:250/1.1 is the first point: its word leaves the point area, the others move up.
         std::string index = Index(t);
         index.erase(static_cast<size_t>(common::kNodeSlotBytes), 2);
         PutIndex(t, index);
       }},
      {"index zeroed", [](const TestState& t) { PutIndex(t, std::string(Index(t).size(), '\0')); }},
  };
  for (const Case& c : cases) {
    TestState t;
    SetUpNet(t);
    PutWeek(t, 1);
    Compile(t);
    SetNodeBalance(t, {2, 250, 4, 0}, 250.75f);
    const size_t records_before = NodeRecords(t, {2, 250}).size();
    const size_t week1_count = ReportLines(t).size();
    c.damage(t);
    PutWeek(t, 2);
    Compile(t);
    ExpectSoundDatabase(t, c.name);
    int fours = 0;
    for (const common::NodeRecord& record : NodeRecords(t, {2, 250})) {
      if (record.address == NodeAddress{2, 250, 4, 0}) {
        ++fours;
        EXPECT_EQ(record.balance, 250.75f) << c.name;
        EXPECT_EQ(record.system_state, 2) << c.name;  // "Down," this week
      }
    }
    EXPECT_EQ(fours, 1) << c.name;
    // Week 2 adds nodes 7, 8 and points 1.3, 6.8, and nothing else.
    EXPECT_EQ(NodeRecords(t, {2, 250}).size(), records_before + 4) << c.name;
    std::vector<std::string> lines = ReportLines(t);
    for (size_t i = week1_count; i < lines.size(); ++i) {
      EXPECT_FALSE(lines[i].starts_with("2:250/4.0        FOURTH")) << c.name << lines[i];
      EXPECT_FALSE(lines[i].starts_with("2:250/1.1        POINT ONE")) << c.name << lines[i];
    }
  }
}

// The record number of address in the node file of 2:250, or 0.
int64_t RecordOf(const TestState& t, const NodeAddress& address) {
  const std::vector<common::NodeRecord> records = NodeRecords(t, {2, 250});
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].address == address && records[i].deleted_flag != -1) {
      return static_cast<int64_t>(i) + 1;
    }
  }
  return 0;
}

// Appends a record to the node file of 2:250 as written; returns its number.
int64_t AppendRecord(const TestState& t, const std::string& bytes) {
  const std::string node_file = "N" + common::NetFileKey({2, 250}) + ".NOD";
  t.dir.Write(node_file, t.dir.Read(node_file) + bytes);
  return t.dir.Size(node_file) / common::kNodeRecordSize;
}

// An index word that names a record not holding its node, as a disk that failed underneath a
// compilation leaves it (the rewritten index reached the disk, the appended records came back as
// zero bytes) and as a damaged index may: the word of node 7, new in week 2, names an all-zero
// record (address 0:0/0.0, which is the host's slot), node 1's live record, or a deleted record
// of node 4. With or without the RebuildFlag of an interrupted compilation, the /U compilation of
// week 2 keeps every balance and name where it was and puts every node in its own record.
TEST(CompileSafety, IndexWordNamingAnotherRecordIsRepairedBeforeAnyWrite) {
  const Baseline baseline = CleanRun();
  struct Case {
    std::string name;
    std::function<int64_t(const TestState&)> named_record;
  } cases[] = {
      {"all-zero record",
       [](const TestState& t) {
         return AppendRecord(t, std::string(common::kNodeRecordSize, '\0'));
       }},
      {"another node's live record",
       [](const TestState& t) {
         return RecordOf(t, NodeAddress{2, 250, 1, 0});
       }},
      {"a deleted record of another node",
       [](const TestState& t) {
         common::NodeRecord copy = NodeRecords(
             t, {2, 250})[static_cast<size_t>(RecordOf(t, NodeAddress{2, 250, 4, 0}) - 1)];
         copy.deleted_flag = -1;
         copy.balance = 0;
         std::string bytes(common::kNodeRecordSize, '\0');
         common::EncodeNodeRecord(
             copy, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
         return AppendRecord(t, bytes);
       }},
  };
  for (const Case& c : cases) {
    for (const bool flag_set : {false, true}) {
      const std::string name = c.name + (flag_set ? ", RebuildFlag set" : "");
      TestState t;
      SetUpNet(t);
      PutWeek(t, 1);
      Compile(t);
      SetNodeBalance(t, {2, 250, 0, 0}, 20.75f);
      SetNodeBalance(t, {2, 250, 1, 0}, 33.5f);
      SetNodeBalance(t, {2, 250, 4, 0}, 12.25f);
      PutIndexWord(t, {2, 250}, 7 + 1, static_cast<int16_t>(c.named_record(t)));
      if (flag_set) {
        common::NetConfigRecord config;
        common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
        config.rebuild_flag = -1;
        SaveNetConfig(t.dir.prefix(), {2, 250}, config);
      }
      PutWeek(t, 2);
      Compile(t, kCompileUnlessCompiled);

      ExpectSoundDatabase(t, name, true);
      EXPECT_EQ(LiveAddresses(NodeRecords(t, {2, 250})), LiveAddresses(baseline.week2_records))
          << name;
      struct Expected {
        NodeAddress address;
        float balance;
        std::string system_name;
      } expected[] = {
          {{2, 250, 0, 0}, 20.75f, "NET 250"},
          {{2, 250, 1, 0}, 33.5f, "FIRST BBS"},
          {{2, 250, 4, 0}, 12.25f, "FOURTH BBS"},
          {{2, 250, 7, 0}, 0.0f, "SEVENTH BBS"},
      };
      const std::vector<common::NodeRecord> records = NodeRecords(t, {2, 250});
      for (const Expected& e : expected) {
        const int64_t record = RecordOf(t, e.address);
        ASSERT_NE(record, 0) << name << " " << common::FormatAddress(e.address);
        const common::NodeRecord& held = records[static_cast<size_t>(record - 1)];
        EXPECT_EQ(held.balance, e.balance) << name << " " << common::FormatAddress(e.address);
        EXPECT_EQ(common::TrimText(held.system_name), e.system_name) << name;
      }
    }
  }
}

// A node file with two live records of node 5 appended by hand: the copy, as a rebuild would,
// is the one the index names. Returns the record numbers of the original and the copy.
std::pair<int64_t, int64_t> DoubleNodeFive(TestState& t, float copy_balance) {
  std::vector<common::NodeRecord> records = NodeRecords(t, {2, 250});
  int64_t original = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].address == NodeAddress{2, 250, 5, 0}) original = static_cast<int64_t>(i) + 1;
  }
  common::NodeRecord copy = records[static_cast<size_t>(original - 1)];
  copy.balance = copy_balance;
  std::string bytes(common::kNodeRecordSize, '\0');
  common::EncodeNodeRecord(
      copy, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  const std::string node_file = "N" + common::NetFileKey({2, 250}) + ".NOD";
  t.dir.Write(node_file, t.dir.Read(node_file) + bytes);
  const auto copy_number = static_cast<int64_t>(records.size()) + 1;
  PutIndexWord(t, {2, 250}, 5 + 1, static_cast<int16_t>(copy_number));
  return {original, copy_number};
}

// A node file damaged by an older release holds two live records of node 5: the one with the
// account data stays, the other is marked deleted and reported, and node 5 goes down once.
TEST(CompileSafety, TwoRecordsOfOneNodeKeepTheOneWithAccountData) {
  TestState t;
  SetUpNet(t);
  PutWeek(t, 1);
  Compile(t);
  SetNodeBalance(t, {2, 250, 5, 0}, -12.5f);
  const auto [with_money, copy_number] = DoubleNodeFive(t, 0.0f);

  PutWeek(t, 2);
  Compile(t);
  ExpectSoundDatabase(t, "after", true);
  std::vector<common::NodeRecord> records = NodeRecords(t, {2, 250});
  EXPECT_EQ(records[static_cast<size_t>(with_money - 1)].deleted_flag, 0);
  EXPECT_EQ(records[static_cast<size_t>(with_money - 1)].balance, -12.5f);
  EXPECT_EQ(records[static_cast<size_t>(copy_number - 1)].deleted_flag, -1);
  const std::string report = CompileReport(t, {2, 250});
  EXPECT_NE(report.find(Pad("2:250/5.0", 15) + " stood twice in the node file: record " +
                        std::to_string(with_money) + " kept, record " +
                        std::to_string(copy_number) + " marked deleted\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("both held account data"), std::string::npos);
  EXPECT_EQ(t.dir.Read("TALLYMAN.LOG").find("Check by hand"), std::string::npos);
  const std::string gone_down = "2:250/5.0  " + Pad("FIFTH BBS", 25) + "  Sysop: FIFTH SYSOP";
  EXPECT_EQ(report.find(gone_down), report.rfind(gone_down));
  EXPECT_NE(report.find(gone_down), std::string::npos);
}

// Data of earlier builds: both records of node 5 carry money, the payments taken on the later
// copy the index named. The later one stays; the earlier, marked deleted, takes its balance out
// of every sum, so the report and the log name the address, both balances and the node to check
// by hand, and an operator at the screen sees it in a box. No amount is merged.
TEST(CompileSafety, TwoRecordsWithAccountDataAreNamedForAHandCheck) {
  const std::string when = "03-07-93 14:05:09";
  for (bool interactive : {false, true}) {
    TestState t;
    SetUpNet(t);
    PutWeek(t, 1);
    Compile(t);
    SetNodeBalance(t, {2, 250, 5, 0}, -12.5f);
    const auto [earlier, later] = DoubleNodeFive(t, 30.0f);
    PutWeek(t, 2);
    if (interactive) {
      TestState run;
      run.state.data_dir = t.dir.prefix();
      EXPECT_TRUE(
          testing_support::RunToKeyWait([&run] { CompileNodelistGroup(run.state, "2:250"); }));
      testing_support::ExpectScreenGolden(run.state.screen,
                                          "billing/compiler/testdata/two_accounts_notice",
                                          testing_support::GoldenPlanes::kTextAndColours);
      TestState rest({"x"});
      rest.state.data_dir = t.dir.prefix();
      CompileNodelistGroup(rest.state, "2:250");
      EXPECT_EQ(rest.console.keys_left(), 0u);
    } else {
      Compile(t);
    }
    ExpectSoundDatabase(t, "after", true);
    std::vector<common::NodeRecord> records = NodeRecords(t, {2, 250});
    EXPECT_EQ(records[static_cast<size_t>(earlier - 1)].deleted_flag, -1);
    EXPECT_EQ(records[static_cast<size_t>(earlier - 1)].balance, -12.5f);
    EXPECT_EQ(records[static_cast<size_t>(later - 1)].deleted_flag, 0);
    EXPECT_EQ(records[static_cast<size_t>(later - 1)].balance, 30.0f);
    const std::string report = CompileReport(t, {2, 250});
    EXPECT_NE(report.find(Pad("2:250/5.0", 15) + " stood twice in the node file: record " +
                          std::to_string(later) + " kept, record " + std::to_string(earlier) +
                          " marked deleted\r\n" + std::string(16, ' ') +
                          "both held account data: kept balance $30.00, deleted balance "
                          "-$12.50 -- check 2:250/5.0 by hand\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(t.dir.Read("TALLYMAN.LOG")
                  .find(when + " > 2:250/5.0 stood twice with account data: kept record " +
                        std::to_string(later) + " balance $30.00, deleted record " +
                        std::to_string(earlier) + " balance -$12.50\r\n" + std::string(17, ' ') +
                        "Check by hand: 2:250/5.0\r\n"),
              std::string::npos)
        << t.dir.Read("TALLYMAN.LOG");
  }
}

// A disk that filled in the middle of a report line leaves it without its CR LF: the next
// compilation ends it first, so its own block starts on a line of its own.
TEST(CompileSafety, ATornReportLineIsEndedBeforeTheNextBlock) {
  const std::string torn = "\r\n2:250/4.0        FOURTH BB";
  struct Case {
    std::string left;
    std::string kept;
  } cases[] = {
      {torn, torn + "\r\n"},
      {torn + "\r", torn + "\r\n"},
      {"\r\nWHOLE LINE\r\n", "\r\nWHOLE LINE\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TestState t;
    SetUpNet(t);
    PutWeek(t, 1);
    t.dir.Write("N" + common::NetFileKey({2, 250}) + ".NLR", c.left);
    Compile(t);
    const std::string expected = c.kept + "\r\nTALLYNET SYSTEM -- NODELIST COMPILATION REPORT\r\n";
    EXPECT_EQ(CompileReport(t, {2, 250}).substr(0, expected.size()), expected) << c.left;
  }
}

// One file operation of a compilation, and the nodelist numbers of 2:250 and 2:251 that a run
// stopped at it leaves stored.
struct StoppedOperation {
  platform::FileOperation operation;
  std::string name;
  float number_of_250 = 0;
  float number_of_251 = 0;
};

// Every file operation of a compilation, in order: each one in turn stopped, on a fresh copy.
std::vector<StoppedOperation> CompileOperations(const std::function<void(const TestState&)>& set_up,
                                                const std::function<void(const TestState&)>& run) {
  std::vector<StoppedOperation> operations;
  ForEachStoppedOperation(
      set_up, run, [&operations](const platform::SimulatedCrash& crash, const TestState& t) {
        StoppedOperation stopped{crash.operation,
                                 crash.host_path.substr(crash.host_path.rfind('/') + 1)};
        common::NetConfigRecord config;
        common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
        stopped.number_of_250 = config.last_nodelist_number;
        common::ReadNetConfig(t.dir.prefix(), {2, 251}, config);
        stopped.number_of_251 = config.last_nodelist_number;
        operations.push_back(stopped);
        return true;
      });
  return operations;
}

// A power cut loses what the disk has not been given yet. Each net's node file, index, reference
// list and report are flushed once when the net is done, after their last change and before the
// next net begins, however many records the net has (the flush runs on while the next nets are
// compiled, and its end is one more operation); the nodelist number that marks the net compiled
// is stored only after that flush has ended: a run stopped at any step before leaves the number
// unstored.
TEST(CompileSafety, EachNetsFilesAreFlushedOnceAtItsEnd) {
  using platform::FileOperation;
  const std::string net_250 = "N" + common::NetFileKey({2, 250});
  const std::string net_251 = "N" + common::NetFileKey({2, 251});
  auto files_of = [](const std::string& key) {
    return std::vector<std::string>{key + ".NOD", key + ".IDX", key + ".REF", key + ".NLR"};
  };
  for (int nodes : {3, 40}) {
    auto set_up = [nodes](const TestState& t) {
      SetUpNet(t);
      ConfigureNet(t, 2, 251, "FIDONET");
      std::vector<std::string> list(kWeek1.begin(), kWeek1.begin() + 3);
      for (int node = 1; node <= nodes; ++node) {
        list.push_back("," + std::to_string(node) + ",BBS,Town,Sysop,1-1,9600");
      }
      list.insert(list.end(), kWeek1.end() - 2, kWeek1.end());
      t.dir.Write("NL/NODELIST.362", CheckedListText(list));
      t.dir.Write("POINTS.LST", ListText(kPoints1));
    };
    const auto operations = CompileOperations(set_up, [](const TestState& t) {
      TestState run({}, "NODELIST FIDONET");
      run.state.data_dir = t.dir.prefix();
      CompileNodelistGroup(run.state, "FIDONET");
    });
    // The flushes of each file, started and ended: the segment of 2:250, that of 2:251, and the
    // pointlist of 2:250/6 each flush their net's files once.
    std::map<std::string, std::vector<size_t>> flushes;
    std::vector<std::string> first_flushes;
    for (size_t i = 0; i < operations.size(); ++i) {
      if (operations[i].operation != FileOperation::kSync) continue;
      flushes[operations[i].name].push_back(i);
      if (first_flushes.size() < 4) first_flushes.push_back(operations[i].name);
    }
    ASSERT_EQ(first_flushes, files_of(net_250)) << nodes;
    for (const std::string& name : files_of(net_250)) {
      EXPECT_EQ(flushes[name].size(), 4u) << name << " " << nodes;
    }
    for (const std::string& name : files_of(net_251)) {
      EXPECT_EQ(flushes[name].size(), 2u) << name << " " << nodes;
    }
    // 2:250's segment starts its flushes after its last change and before 2:251 begins, which
    // starts its own before the pointlist comes back to 2:250.
    auto next_of = [&operations](const std::string& key, size_t from) {
      for (size_t i = from; i < operations.size(); ++i) {
        if (operations[i].name.starts_with(key)) return i;
      }
      return operations.size();
    };
    const size_t segment_flushed = flushes[net_250 + ".NLR"][0];
    EXPECT_EQ(next_of(net_250, flushes[net_250 + ".NOD"][0] + 1), flushes[net_250 + ".IDX"][0]);
    EXPECT_LT(segment_flushed, next_of(net_251, 0)) << nodes;
    EXPECT_LT(flushes[net_251 + ".NLR"][0], next_of(net_250, segment_flushed + 1)) << nodes;
    // A number stored at a stop: every file of its net had its flush started and ended before.
    auto flushed_before = [&](const std::string& key, size_t stop) {
      for (const std::string& name : files_of(key)) {
        if (flushes[name].size() < 2 || flushes[name][1] >= stop) return false;
      }
      return true;
    };
    for (size_t i = 0; i < operations.size(); ++i) {
      if (operations[i].number_of_250 != 0.0f) {
        EXPECT_TRUE(flushed_before(net_250, i)) << nodes << " stop " << i;
      }
      if (operations[i].number_of_251 != 0.0f) {
        EXPECT_TRUE(flushed_before(net_251, i)) << nodes << " stop " << i;
      }
    }
    TestState t;
    set_up(t);
    TestState run({}, "NODELIST FIDONET");
    run.state.data_dir = t.dir.prefix();
    CompileNodelistGroup(run.state, "FIDONET");
    common::NetConfigRecord config;
    common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
    EXPECT_EQ(config.last_nodelist_number, 362.0f) << nodes;
    common::ReadNetConfig(t.dir.prefix(), {2, 251}, config);
    EXPECT_EQ(config.last_nodelist_number, 362.0f) << nodes;
  }
}

// A failure in the middle of a network (a full disk) ends the run, and no net of it counts as
// compiled: a failing disk may take back what it reported flushed, so the net finished before it
// is left with its RebuildFlag set, like the net that failed, and the next run compiles both.
TEST(CompileSafety, AFailureLeavesEveryNetOfTheRunToTheNext) {
  auto set_up = [](const TestState& t) {
    SetUpNet(t);
    ConfigureNet(t, 2, 251, "FIDONET");
    PutWeek(t, 1);
  };
  auto compile_network = [](const TestState& t) {
    TestState run({}, "NODELIST FIDONET");
    run.state.data_dir = t.dir.prefix();
    CompileNodelistGroup(run.state, "FIDONET");
  };
  int64_t first_of_251 = 0;
  for (int64_t k = 1; first_of_251 == 0; ++k) {
    TestState t;
    set_up(t);
    platform::ScopedFileFaults faults;
    faults.StopAt(k);
    try {
      compile_network(t);
      FAIL() << "no operation on the files of 2:251";
    } catch (const platform::SimulatedCrash& crash) {
      if (crash.host_path.find("N" + common::NetFileKey({2, 251})) != std::string::npos) {
        first_of_251 = k;
      }
    }
  }
  TestState t;
  set_up(t);
  {
    platform::ScopedFileFaults faults;
    faults.FailAt(first_of_251, ENOSPC);
    EXPECT_THROW(compile_network(t), platform::Failure);
  }
  common::NetConfigRecord config;
  for (const float net : {250.0f, 251.0f}) {
    common::ReadNetConfig(t.dir.prefix(), {2, net}, config);
    EXPECT_EQ(config.last_nodelist_number, 0.0f) << net;
    EXPECT_EQ(config.rebuild_flag, -1.0f) << net;
  }
  TestState rerun({}, "NODELIST /U FIDONET");
  rerun.state.data_dir = t.dir.prefix();
  CompileNodelistGroup(rerun.state, "FIDONET");
  for (const float net : {250.0f, 251.0f}) {
    common::ReadNetConfig(t.dir.prefix(), {2, net}, config);
    EXPECT_EQ(config.last_nodelist_number, 362.0f) << net;
    EXPECT_EQ(config.rebuild_flag, 0.0f) << net;
    EXPECT_EQ(DatabaseFaults(t, {2, net}), "") << net;
  }
}

// One flusher serves every compilation of a run: a compilation stopped at any step, or failing
// there, leaves none of its flushes held, and the next compilation with it runs to the end.
TEST(CompileSafety, AnEndedCompilationLeavesNoFlushHeldForTheNext) {
  platform::BackgroundFlushes flushes;
  auto compile_network = [&flushes](const TestState& t) {
    TestState run({}, "NODELIST FIDONET");
    run.state.data_dir = t.dir.prefix();
    run.state.background_flushes = &flushes;
    CompileNodelistGroup(run.state, "FIDONET");
  };
  for (const bool stop : {true, false}) {
    for (int64_t k = 1;; ++k) {
      TestState t;
      SetUpNet(t);
      ConfigureNet(t, 2, 251, "FIDONET");
      PutWeek(t, 1);
      platform::ScopedFileFaults faults;
      stop ? faults.StopAt(k) : faults.FailAt(k, EIO);
      try {
        compile_network(t);
      } catch (const platform::SimulatedCrash&) {
      } catch (const platform::Failure&) {
      }
      ASSERT_EQ(flushes.held(), 0u) << (stop ? "stop " : "failure ") << k;
      if (faults.operations() < k) break;
    }
  }
  TestState t;
  SetUpNet(t);
  PutWeek(t, 1);
  compile_network(t);
  common::NetConfigRecord config;
  common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
  EXPECT_EQ(config.last_nodelist_number, 362.0f);
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A list whose check value the body does not give is not compiled: nothing is written to the
// net's database, the number is not stored, the log and the report say why. A copy whose lines
// end with LF alone checks the same as the published one.
TEST(CompileSafety, DamagedListIsNotCompiled) {
  const std::string good = CheckedListText(kWeek1);
  std::string wrong_value = good;
  wrong_value.replace(wrong_value.find(": ") + 2, 5, "12345");
  const std::string cut = good.substr(0, good.find("Fifth_BBS"));
  struct Case {
    std::string name;
    std::string list;
    bool compiled;
  } cases[] = {
      {"wrong check value", wrong_value, false},
      {"cut in the middle of a line", cut, false},
      {"lines ending in LF", WithoutCarriageReturns(good), true},
      {"no check value", ListText(std::vector<std::string>(kWeek1.begin() + 1, kWeek1.end())),
       true},
  };
  for (const Case& c : cases) {
    TestState t({}, "NODELIST 2:250");
    SetUpNet(t);
    t.dir.Write("NL/NODELIST.362", c.list);
    CompileNodelistGroup(t.state, "2:250");
    common::NetConfigRecord config;
    common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
    const std::string log = t.dir.Read("TALLYMAN.LOG");
    if (c.compiled) {
      EXPECT_FALSE(t.state.compile_failed) << c.name;
      EXPECT_EQ(config.last_nodelist_number, 362.0f) << c.name;
      EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 9u) << c.name;
      continue;
    }
    EXPECT_TRUE(t.state.compile_failed) << c.name;
    EXPECT_EQ(config.last_nodelist_number, 0.0f) << c.name;
    EXPECT_FALSE(t.dir.Exists("N" + common::NetFileKey({2, 250}) + ".NOD")) << c.name;
    EXPECT_NE(log.find(" > NODELIST.362: nodelist damaged (CRC mismatch) - NOT COMPILED\r\n"),
              std::string::npos)
        << c.name << log;
    EXPECT_EQ(CompileReport(t, {2, 250}),
              "\r\nNODELIST.362: nodelist damaged (CRC mismatch) - NOT COMPILED\r\n")
        << c.name;
  }
}

// A segment whose number no net can have skips that segment alone, with a log line naming it:
// the nets before and after it compile, and the run counts as failed. A number that is no whole
// number is never read as 0 or as its leading digits (net 2:0, net 2:16).
TEST(CompileSafety, SegmentWithABadNumberIsSkippedAlone) {
  for (const std::string bad : {"Host,1e39,Bad_Net,Town,Bad,1-1", "Region,1D400,Bad,Town,Bad,1-1",
                                "Host,25.5,Half_Net,Town,Bad,1-1", "Zone,0,No_Zone,Town,Bad,1-1",
                                "Host,NaN,Bad_Net,Town,Bad,1-1", "Host,inf,Bad_Net,Town,Bad,1-1",
                                "Host,abc,Bad_Net,Town,Bad,1-1", "Host,0x10,Bad_Net,Town,Bad,1-1",
                                "Host,,Bad_Net,Town,Bad,1-1", "Host,16abc,Bad_Net,Town,Bad,1-1",
                                "Region,-5,Bad,Town,Bad,1-1", "Zone,NaN,Bad,Town,Bad,1-1"}) {
    TestState t({}, "NODELIST FIDONET");
    SetUpNet(t);
    ConfigureNet(t, 2, 252, "FIDONET");
    // The nets a number read by its leading characters would have named.
    ConfigureNet(t, 2, 0, "FIDONET");
    ConfigureNet(t, 2, 16, "FIDONET");
    t.dir.Write(
        "NL/NODELIST.362",
        CheckedListText(
            {";A Test list -- Day number 362 : 00000", "Zone,2,Europe,Town,Zone_Sysop,1-1,9600",
             "Host,250,Net_250,Town,Host_Sysop,1-1,9600", ",1,First_BBS,Town,Jane_Doe,1-1,9600",
             bad, ",1,Bad_Node,Town,Bad,1-1", "Zone,2,Europe,Town,Zone_Sysop,1-1",
             "Host,252,Net_252,Town,Host_Sysop,1-1,9600", ",1,Other_BBS,Town,Other,1-1,9600"}));
    CompileNodelistGroup(t.state, "FIDONET");
    EXPECT_TRUE(t.state.compile_failed) << bad;
    EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 2u) << bad;
    EXPECT_EQ(NodeRecords(t, {2, 252}).size(), 2u) << bad;
    EXPECT_FALSE(t.dir.Exists("N" + common::NetFileKey({2, 0}) + ".NOD")) << bad;
    EXPECT_FALSE(t.dir.Exists("N" + common::NetFileKey({2, 16}) + ".NOD")) << bad;
    EXPECT_NE(t.dir.Read("TALLYMAN.LOG")
                  .find(std::string(17, ' ') + "   Segment skipped, no valid net number: " + bad +
                        "\r\n"),
              std::string::npos)
        << bad << t.dir.Read("TALLYMAN.LOG");
  }
}

// A pointlist that is not there is passed over; a full disk while a pointlist's points are
// written is a failure like any other (the sweep above checks every step of it).
TEST(CompileSafety, OnlyAMissingPointlistIsPassedOver) {
  TestState t({}, "NODELIST 2:250");
  SetUpNet(t);
  PutWeek(t, 1);
  std::filesystem::remove(t.dir.File("POINTS.LST"));
  CompileNodelistGroup(t.state, "2:250");
  EXPECT_FALSE(t.state.compile_failed);
  EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 9u);
}

}  // namespace
}  // namespace billing

// tallyman NODELIST run as cron runs it: no terminal, nothing to wait for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "billing/compiler/compile_session.h"
#include "billing/compiler/compile_testing.h"
#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"
#include "platform/files/text_file.h"
#include "platform/processes/clock.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

TEST(TallymanProgram, UnattendedNodelistCompilesTheNamedNet) {
  const std::string list = testing_support::SharedDataDir() + "/nodelists/NODELIST.362";
  if (testing_support::SharedDataDir().empty() || !std::filesystem::exists(list)) {
    GTEST_SKIP() << "the real nodelists are not here";
  }
  TestState t;
  std::filesystem::create_directory(t.dir.File("NL"));
  std::filesystem::create_symlink(list, t.dir.File("NL/NODELIST.362"));
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  ConfigureNet(t, 2, 5020, "FIDONET");
  ConfigureDefaultNet(t, 2, 5020);

  auto result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "2:5020"},
                                            {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  const std::string log = t.dir.Read("TALLYMAN.LOG");
  EXPECT_NE(log.find(" > Processed FIDONET nodelist #362\r\n" + std::string(17, ' ') +
                     "   2:5020  729 systems scanned, 729 new systems\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(NodeRecords(t, {2, 5020}).size(), 729u);
}

TEST(TallymanProgram, UnattendedDefaultNetFromAListOfItsOwn) {
  TestState t;
  std::filesystem::create_directory(t.dir.File("nodelist"));
  t.dir.Write("nodelist/nodelist.017",
              ListText({";A test list", "Zone,2,Europe,Somewhere,Z_Coord,1-555,9600,CM",
                        "Host,250,Net_250,London,Host_Sysop,1-555,9600,CM",
                        ",1,First_Node,London,First_Sysop,1-555,9600",
                        "Hub,2,Hub_Node,London,Hub_Sysop,1-555,9600",
                        "Down,3,Down_Node,London,Down_Sysop,1-555,9600",
                        "Host,251,Other_Net,Paris,Other_Sysop,1-555,9600"}));
  // The network's nodelist spec in DOS form, matched case-blind, with a drive letter.
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       C:" +
                                t.dir.path() + "\\NODELIST\\NODELIST\r\n");
  ConfigureNet(t, 2, 250, "FIDONET", 10);
  ConfigureDefaultNet(t, 2, 250);

  auto result = testing_support::RunProgram(TALLYMAN_BINARY, {"nodelist", "/u"},
                                            {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  const std::string log = t.dir.Read("TALLYMAN.LOG");
  EXPECT_NE(log.find(" > Processed FIDONET nodelist #017\r\n" + std::string(17, ' ') +
                     "   2:250  4 systems scanned, 4 new systems\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 4u);

  // The same list again with /U: the net is skipped and says so.
  result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "/U"},
                                       {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(t.dir.Read("TALLYMAN.LOG")
                .find(std::string(17, ' ') +
                      "   2:250  Nodelist previously compiled - NOT RECOMPILED\r\n"),
            std::string::npos);
  EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 4u);
}

// A file of 4 GiB (sparse) where a small one belongs (the network definitions, the point-net
// translations) or larger than a net's files can be (the node file, the index) ended an
// unattended compile with "Out of memory" naming nothing. Each is refused unread, at once, the
// failure screen and the log naming it, and the run ends with status 1.
TEST(TallymanProgram, AHugeFileIsRefusedUnreadAndNamed) {
  struct Case {
    const char* file;
    int64_t most_bytes;
  } cases[] = {
      {"DOMAIN.DAT", int64_t{1} << 20},
      {"POINTNET.DAT", int64_t{1} << 20},
      {"N4F1A.NOD", 32767 * 4096},
      {"N4F1A.IDX", 20000 + 2 * 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TestState t;
    std::filesystem::create_directory(t.dir.File("NL"));
    t.dir.Write("NL/NODELIST.017",
                ListText({";A test list", "Zone,2,Europe,Somewhere,Z_Coord,1-555,9600,CM",
                          "Host,250,Net_250,London,Host_Sysop,1-555,9600,CM",
                          ",1,First_Node,London,First_Sysop,1-555,9600"}));
    t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                  t.dir.File("NL") + "/NODELIST\r\n");
    t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
    t.dir.Write("N4F1A.NOD", "");
    t.dir.Write("N4F1A.IDX", std::string(20000, '\0'));
    ConfigureNet(t, 2, 250, "FIDONET");
    ConfigureDefaultNet(t, 2, 250);
    const int64_t length = int64_t{4} << 30;
    std::filesystem::resize_file(t.dir.File(c.file), static_cast<uintmax_t>(length));

    auto result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "2:250"},
                                              {"TALLYMAN=" + t.dir.path()});
    EXPECT_EQ(result.exit_status, 1);
    const std::string named =
        t.dir.File(c.file) + ": 4294967296 bytes, more than " + std::to_string(c.most_bytes);
    EXPECT_NE(result.output.find("INTERNAL ERROR 15\n" + named + "\n"), std::string::npos)
        << result.output;
    EXPECT_NE(t.dir.Read("TALLYMAN.LOG").find(" > TALLYMAN.EXE INTERNAL ERROR 15: " + named),
              std::string::npos)
        << t.dir.Read("TALLYMAN.LOG");
    EXPECT_EQ(t.dir.Size(c.file), length);
  }
}

// A network of `nets` nets of `nodes` nodes each, 2:1000 on, all of FIDONET, in the folder NL of
// the data directory, with its list NODELIST.<number>.
std::vector<float> SetUpBigNetwork(TestState& t, int nets, int nodes, int number,
                                   int renamed_every = 0) {
  std::filesystem::create_directories(t.dir.File("NL"));
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
  std::vector<std::string> lines = {
      ";A Big list -- Day number " + std::to_string(number) + " : 00000",
      "Zone,2,Europe,Town,Zone_Sysop,1-1,9600"};
  std::vector<float> net_numbers;
  for (int net = 1000; net < 1000 + nets; ++net) {
    if (number == 362) ConfigureNet(t, 2, static_cast<int16_t>(net), "FIDONET");
    net_numbers.push_back(static_cast<float>(net));
    lines.push_back("Host," + std::to_string(net) + ",Net_" + std::to_string(net) +
                    ",Town,Host_Sysop,1-1,9600");
    for (int node = 1; node <= nodes; ++node) {
      const bool renamed = renamed_every != 0 && node % renamed_every == 0;
      lines.push_back(std::string(node % 17 == 0 ? "Down" : "") + "," + std::to_string(node) +
                      ",Node_" + std::to_string(node) + (renamed ? "_Renamed" : "") +
                      ",Town,Sysop_" + std::to_string(node) + ",1-1,9600");
    }
  }
  t.dir.Write("NL/NODELIST." + NodelistExtension(number), CheckedListText(lines));
  ConfigureDefaultNet(t, 2, 1000);
  return net_numbers;
}

std::set<std::string> ReportNodeLines(const TestState& t, float net) {
  std::set<std::string> lines;
  const std::string report = CompileReport(t, {2, net});
  for (size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
    if (report.compare(at, 2, "2:") == 0) lines.insert(report.substr(at, end - at));
  }
  return lines;
}

// A line of `expected` that `got` lacks, or "".
std::string FirstMissing(const std::set<std::string>& expected, const std::set<std::string>& got) {
  for (const std::string& line : expected) {
    if (!got.count(line)) return line;
  }
  return "";
}

// Unattended runs of a list that cannot be compiled whole end with status 1: cron tells the
// operator. The good nets of a list with a bad segment are compiled all the same.
TEST(TallymanProgram, UnattendedRunThatFailedEndsWithStatusOne) {
  TestState t;
  SetUpBigNetwork(t, 2, 3, 362);
  std::string list = t.dir.Read("NL/NODELIST.362");
  // A bad segment between the two good ones (the list is rewritten without a check value).
  std::vector<std::string> lines = platform::SplitTextLines(list);
  lines.front() = ";A list without a check value";
  lines.insert(lines.begin() + 6, "Host,1e39,Bad_Net,Town,Bad,1-1");
  t.dir.Write("NL/NODELIST.362", ListText(lines));
  auto result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "FIDONET"},
                                            {"TALLYMAN=" + t.dir.path()});
  EXPECT_EQ(result.exit_status, 1) << result.output;
  EXPECT_EQ(NodeRecords(t, {2, 1000}).size(), 4u);
  EXPECT_EQ(NodeRecords(t, {2, 1001}).size(), 4u);

  // The same list damaged: nothing compiled, status 1.
  TestState damaged;
  SetUpBigNetwork(damaged, 2, 3, 362);
  list = damaged.dir.Read("NL/NODELIST.362");
  damaged.dir.Write("NL/NODELIST.362", list.substr(0, list.size() - 20));
  result = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "/U"},
                                       {"TALLYMAN=" + damaged.dir.path()});
  EXPECT_EQ(result.exit_status, 1) << result.output;
  EXPECT_FALSE(damaged.dir.Exists("N" + common::NetFileKey({2, 1000}) + ".NOD"));
  EXPECT_NE(damaged.dir.Read("TALLYMAN.LOG").find("nodelist damaged (CRC mismatch)"),
            std::string::npos);
}

// Two runs from cron at the same moment: the second waits for the first, or gives up with a
// message and status 1; either way the files are those of one compilation.
TEST(TallymanProgram, TwoRunsAtOnceTakeTurns) {
  TestState t;
  const std::vector<float> nets = SetUpBigNetwork(t, 20, 100, 362);
  testing_support::ProgramResult first, second;
  std::thread other([&] {
    first = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "/U", "FIDONET"},
                                        {"TALLYMAN=" + t.dir.path()});
  });
  second = testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "/U", "FIDONET"},
                                       {"TALLYMAN=" + t.dir.path()});
  other.join();
  for (const auto* result : {&first, &second}) {
    if (result->exit_status == 1) {
      EXPECT_NE(result->output.find("another tallyman is using " + t.dir.path()), std::string::npos)
          << result->output;
    } else {
      EXPECT_EQ(result->exit_status, 0) << result->output;
    }
  }
  for (float net : nets) {
    EXPECT_EQ(DatabaseFaults(t, {2, net}), "") << net;
    EXPECT_EQ(NodeRecords(t, {2, net}).size(), 101u) << net;
    // One compilation block per net: the run that came second found the list compiled.
    const std::string report = CompileReport(t, {2, net});
    EXPECT_EQ(report.find("Nodelist: NODELIST.362"), report.rfind("Nodelist: NODELIST.362"));
  }
}

// The whole program killed with SIGKILL at random moments of a first compilation and of a
// second week, then run again: one record per node, a sound index, and every line of an
// uninterrupted run in the reports.
TEST(TallymanProgram, KilledAtRandomMomentsThenRunAgain) {
  constexpr int kNets = 30;
  constexpr int kNodes = 120;
  // The clean run, for what the reports must say and how long a run takes.
  TestState clean;
  const std::vector<float> nets = SetUpBigNetwork(clean, kNets, kNodes, 362);
  platform::SystemClock clock;
  const int64_t started = clock.MonotonicMilliseconds();
  ASSERT_EQ(testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "FIDONET"},
                                        {"TALLYMAN=" + clean.dir.path()})
                .exit_status,
            0);
  const int64_t first_run_ms = clock.MonotonicMilliseconds() - started;
  std::map<float, std::set<std::string>> week1_lines;
  for (float net : nets) week1_lines[net] = ReportNodeLines(clean, net);
  SetUpBigNetwork(clean, kNets, kNodes - 10, 3, 7);
  ASSERT_EQ(testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "FIDONET"},
                                        {"TALLYMAN=" + clean.dir.path()})
                .exit_status,
            0);
  std::map<float, std::set<std::string>> all_lines;
  for (float net : nets) all_lines[net] = ReportNodeLines(clean, net);

  std::mt19937 random(20261217);
  std::uniform_int_distribution<int64_t> moment(0, first_run_ms * 1000);
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (int week = 1; week <= 2; ++week) {
      const int64_t kill_after = moment(random);
      const std::string when = "week " + std::to_string(week) + ", killed after " +
                               std::to_string(kill_after / 1000) + " ms";
      TestState t;
      SetUpBigNetwork(t, kNets, kNodes, 362);
      if (week == 2) {
        ASSERT_EQ(testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "FIDONET"},
                                              {"TALLYMAN=" + t.dir.path()})
                      .exit_status,
                  0);
        SetUpBigNetwork(t, kNets, kNodes - 10, 3, 7);
      }
      testing_support::StartedProgram run = testing_support::StartProgram(
          TALLYMAN_BINARY, {"NODELIST", "FIDONET"}, {"TALLYMAN=" + t.dir.path()});
      std::this_thread::sleep_for(std::chrono::microseconds(kill_after));
      testing_support::KillProgram(run);
      ASSERT_EQ(testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "/U", "FIDONET"},
                                            {"TALLYMAN=" + t.dir.path()})
                    .exit_status,
                0)
          << when;
      for (float net : nets) {
        EXPECT_EQ(DatabaseFaults(t, {2, net}), "") << when << " net " << net;
        const std::set<std::string>& expected = week == 1 ? week1_lines[net] : all_lines[net];
        EXPECT_EQ(FirstMissing(expected, ReportNodeLines(t, net)), "") << when << " net " << net;
        if (week == 2) {
          EXPECT_EQ(NodeRecords(t, {2, net}).size(), NodeRecords(clean, {2, net}).size()) << when;
        }
      }
    }
  }
}

// A disk that fills up during the compilation: the run fails with status 1; once there is room
// again the next run leaves the same database as a run that never ran out. Needs root for a
// small file system of its own (unshare -m and tmpfs); skipped elsewhere.
TEST(TallymanProgram, FullDiskThenRoomAgain) {
  if (testing_support::RunProgram("/usr/bin/unshare", {"-m", "true"}, {}).exit_status != 0) {
    GTEST_SKIP() << "no mount namespace for a small file system here";
  }
  TestState clean;
  const std::vector<float> nets = SetUpBigNetwork(clean, 6, 150, 362);
  ASSERT_EQ(testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "FIDONET"},
                                        {"TALLYMAN=" + clean.dir.path()})
                .exit_status,
            0);
  for (const char* size : {"400k", "1200k", "2500k"}) {
    TestState t;
    SetUpBigNetwork(t, 6, 150, 362);
    // Inside a mount namespace of its own: a tmpfs of `size` over the data directory, filled
    // with its files, a run that runs out of room, more room, a run to the end, and the files
    // copied back out for the checks.
    const std::string dir = t.dir.path();
    const std::string script =
        "set -e; cp -a " + dir + " " + dir + ".copy; mount -t tmpfs -o size=" + size + " tmpfs " +
        dir + "; cp -a " + dir + ".copy/. " + dir + "/; set +e; TALLYMAN=" + dir + " " +
        TALLYMAN_BINARY + " NODELIST FIDONET; echo first=$?; mount -o remount,size=50m " + dir +
        "; TALLYMAN=" + dir + " " + TALLYMAN_BINARY + " NODELIST FIDONET; echo second=$?; " +
        "rm -rf " + dir + ".copy; cp -a " + dir + " " + dir + ".copy; umount " + dir + "; rm -rf " +
        dir + "/*; cp -a " + dir + ".copy/. " + dir + "/; rm -rf " + dir + ".copy";
    auto result = testing_support::RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", script}, {});
    EXPECT_NE(result.output.find("first=1"), std::string::npos) << size << result.output;
    EXPECT_NE(result.output.find("second=0"), std::string::npos) << size << result.output;
    for (float net : nets) {
      EXPECT_EQ(DatabaseFaults(t, {2, net}), "") << size << " net " << net;
      EXPECT_EQ(NodeRecords(t, {2, net}).size(), 151u) << size << " net " << net;
      EXPECT_EQ(FirstMissing(ReportNodeLines(clean, net), ReportNodeLines(t, net)), "")
          << size << " net " << net;
    }
  }
}

// Whether this process may make a file system of its own: root, mount namespaces, loop devices
// and the ext2 tools.
std::string LoopDeviceMissing() {
  if (geteuid() != 0) return "not root";
  if (testing_support::RunProgram("/usr/bin/unshare", {"-m", "true"}, {}).exit_status != 0) {
    return "no mount namespace";
  }
  for (const char* needed : {"/dev/loop-control", "/usr/sbin/losetup", "/usr/sbin/mkfs.ext2"}) {
    if (!std::filesystem::exists(needed)) return std::string("no ") + needed;
  }
  return "";
}

// A disk that fails underneath the compilation, as the kernel itself fails it: the data
// directory lies on an ext2 file system in an image on a loop device, and the image on a small
// tmpfs that fills up, so writes into the page cache go through and the kernel's writeback of
// the blocks not backed yet fails (the index and the records written over old ones reach the
// disk, appended records do not). The compilation of week 2 fails with status 1; then, with room
// again, the next run (/U, as cron runs it) ends with 0 and leaves every balance in its node's
// record, every node of the list in a record of its own, every word of the index naming its
// node's record: on the disk as it is after the kernel has dropped its pages (the file system
// mounted again) and, in the second form, while the kernel still holds the pages it failed to
// write. Needs root and a loop device; skipped elsewhere.
TEST(TallymanProgram, DiskThatFailsUnderneathKeepsEveryBalance) {
  const std::string missing = LoopDeviceMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  constexpr int kNets = 12;
  constexpr int kNodes = 60;
  constexpr int kNewNodes = 20;
  for (const bool mounted_again : {true, false}) {
    const std::string form = mounted_again ? "mounted again" : "pages still held";
    TestState t;
    const std::vector<float> nets = SetUpBigNetwork(t, kNets, kNodes, 362);
    ASSERT_EQ(testing_support::RunProgram(TALLYMAN_BINARY, {"NODELIST", "FIDONET"},
                                          {"TALLYMAN=" + t.dir.path()})
                  .exit_status,
              0);
    for (float net : nets) {
      const auto net_number = static_cast<int16_t>(net);
      SetNodeBalance(t, {2, net_number, 0, 0}, 20.75f);
      SetNodeBalance(t, {2, net_number, 1, 0}, 5.5f);
    }
    SetUpBigNetwork(t, kNets, kNodes + kNewNodes, 3);
    const std::string dir = t.dir.path();
    const std::string disk = dir + ".disk";
    const std::string mnt = dir + ".mnt";
    const std::string run = "TALLYMAN=" + mnt + " " + TALLYMAN_BINARY + " NODELIST /U FIDONET";
    const std::string remount = "umount " + mnt + "; mount -t ext2 $L " + mnt + "; ";
    // The image gets the data directory and is synced; the tmpfs under it then keeps only a
    // little room for the blocks the compilation adds.
    const std::string script =
        "set -e; mkdir -p " + disk + " " + mnt + "; mount -t tmpfs -o size=64m tmpfs " + disk +
        "; truncate -s 48m " + disk + "/image; mkfs.ext2 -q -F " + disk + "/image; " +
        "L=$(losetup -f --show " + disk + "/image); trap 'umount " + mnt +
        " 2>/dev/null; losetup -d $L; umount " + disk + "' EXIT; mount -t ext2 $L " + mnt +
        "; cp -a " + dir + "/. " + mnt + "/; sync; used=$(df -k --output=used " + disk +
        " | tail -1); mount -o remount,size=$((used + 256))k " + disk + "; set +e; " + run +
        " >/dev/null 2>&1; echo first=$?; " + (mounted_again ? remount : "") +
        "mount -o remount,size=64m " + disk + "; " + run + " >/dev/null 2>&1; echo second=$?; " +
        remount + "rm -rf " + dir + "/*; cp -a " + mnt + "/. " + dir + "/; echo copied=$?";
    const testing_support::ProgramResult result =
        testing_support::RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", script}, {});
    std::filesystem::remove_all(disk);
    std::filesystem::remove_all(mnt);
    ASSERT_NE(result.output.find("first=1"), std::string::npos) << form << result.output;
    ASSERT_NE(result.output.find("second=0"), std::string::npos) << form << result.output;
    ASSERT_NE(result.output.find("copied=0"), std::string::npos) << form << result.output;
    for (float net : nets) {
      const auto net_number = static_cast<int16_t>(net);
      const std::string where = form + " net " + common::NumberText(net);
      EXPECT_EQ(DatabaseFaults(t, {2, net}), "") << where;
      std::set<int16_t> nodes;
      for (const common::NodeRecord& record : NodeRecords(t, {2, net})) {
        if (record.address.zone == 0 || record.deleted_flag == -1) continue;
        ASSERT_EQ(record.address.net, net_number) << where;
        EXPECT_TRUE(nodes.insert(record.address.node).second) << where;
        const std::string name = record.address.node == 0
                                     ? "NET " + std::to_string(net_number)
                                     : "NODE " + std::to_string(record.address.node);
        EXPECT_EQ(common::TrimText(record.system_name), name) << where;
        const float balance = record.address.node == 0   ? 20.75f
                              : record.address.node == 1 ? 5.5f
                                                         : 0.0f;
        EXPECT_EQ(record.balance, balance) << where << " node " << record.address.node;
      }
      EXPECT_EQ(nodes.count(0), 1u) << where << ": the host's record is gone";
      EXPECT_EQ(nodes.size(), static_cast<size_t>(kNodes + kNewNodes + 1)) << where;
    }
  }
}

}  // namespace
}  // namespace billing

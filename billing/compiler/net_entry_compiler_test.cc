#include "billing/compiler/net_entry_compiler.h"

#include <gtest/gtest.h>

#include "billing/compiler/compile_testing.h"
#include "billing/compiler/net_flush_queue.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

using common::NodeAddress;
using common::NodeRecord;

constexpr char kHostLine[] = "Host,250,Net_250_Host,Town,Host_Sysop,1-222-333,9600,CM";
constexpr char kLog[] = "TALLYMAN.LOG";
const std::string kIndent(17, ' ');

// A line of 130 characters: the record keeps its first 120.
const std::string kLongLine =
    ",7,Long_Line_BBS,Town,Long_Sysop,1-222-333-4444,9600,CM,XA,V32B,V42B,V34,VFC,"
    "IBN,ITN,IFC,U,ENC,NC,ZYX,H16,G1,G2,G3,G4,G5,G6,G7,G8,G9";

// Compiles the segment that first_line opens, rest being what follows it in the list, as a
// session of its own that ends with the number stored.
std::string Compile(TestState& t, const common::ZoneNet& net, const std::string& first_line,
                    const std::vector<std::string>& rest, int nodelist_number) {
  t.dir.Write("LIST.TXT", ListText(rest));
  NodelistReader input(t.dir.File("LIST.TXT"));
  CompileSession session(t.state);
  std::string result = CompileNetEntries(t.state, session, input, net, first_line, nodelist_number);
  StoreCompiledNodelistNumbers(t.state, session);
  return result;
}

std::string NewLine(const std::string& address, const std::string& system,
                    const std::string& sysop) {
  return Pad(address, 15) + "  " + Pad(system, 25) + "  Sysop: " + sysop + "\r\n";
}

std::string Head(const std::string& number) {
  return "\r\nTALLYNET SYSTEM -- NODELIST COMPILATION REPORT\r\nNodelist: NODELIST." + number +
         "\r\nCompiled: 03-07-1993 14:05:09\r\n\r\nNEW NODES ADDED TO BILLING LIST\r\n" +
         std::string(31, '-') + "\r\n";
}

std::string Tail(const std::string& back_up, const std::string& gone_down) {
  return "\r\nSYSTEMS THAT WERE DOWN THAT ARE NOW BACK UP\r\n" + std::string(43, '-') + "\r\n" +
         back_up + "\r\nACTIVE SYSTEMS THAT HAVE GONE DOWN\r\n" + std::string(34, '-') + "\r\n" +
         gone_down + "\r\n\r\n";
}

const std::vector<std::string> kFirstWeek = {
    ";S A comment line",
    "",
    ",1,First_BBS,Town,Jane_Doe,1-222-333-0001,9600,CM",
    "Point,1,Point_One,Town,Point_Sysop,-Unpublished-,9600",
    "Hub,2,Hub_Two,Town,Hub_Sysop,1-222-333-0002,9600",
    "Down,3,Down_Board,Town,Down_Sysop,1-222-333-0003,9600",
    ",4,Three_Fields_Only",
    ",5,Ends_With_Sysop,Town,Sysop_Last",
    ",6,,Town,,1-222-333-0006",
    ",10001,Beyond_The_Slots,Town,Someone,1-222-333-0007,9600",
    "Junk without any comma",
    "Point,1,Orphan,Town,Someone,1-222-333-0008,9600",
    kLongLine,
    "Host,251,Next_Net,Town,Other_Sysop,1-222-333-0009,9600",
    ",8,Not_In_This_Net,Town,Nobody,1-222-333-0010,9600",
};

// The first week adds a record per entry: the Host line as node 0 with an empty nodelist line,
// a point of the node before it, hub and down marks, unknown names, underscores as blanks;
// numbers that cannot be a node, and the points under them, get a line each and no record.
TEST(CompileNetEntries, FirstCompilationAddsEveryEntry) {
  TestState t;
  ConfigureNet(t, 2, 250, "FIDONET");
  t.state.current_net = common::ZoneNet{1, 105};  // the compiled net is not the current one
  EXPECT_EQ(Compile(t, {2, 250}, kHostLine, kFirstWeek, 362),
            "Host,251,Next_Net,Town,Other_Sysop,1-222-333-0009,9600");

  std::vector<NodeRecord> records = NodeRecords(t, {2, 250});
  struct Expected {
    NodeAddress address;
    const char* system;
    const char* sysop;
    int16_t state;
    int16_t hub;
    std::string line;
  } expected[] = {
      {{2, 250, 0, 0}, "NET 250 HOST", "HOST SYSOP", 1, 0, ""},
      {{2, 250, 1, 0}, "FIRST BBS", "JANE DOE", 1, 0, kFirstWeek[2]},
      {{2, 250, 1, 1}, "POINT ONE", "POINT SYSOP", 1, 0, kFirstWeek[3]},
      {{2, 250, 2, 0}, "HUB TWO", "HUB SYSOP", 1, -1, kFirstWeek[4]},
      {{2, 250, 3, 0}, "DOWN BOARD", "DOWN SYSOP", 2, 0, kFirstWeek[5]},
      {{2, 250, 4, 0}, "** UNKNOWN ENTRY **", "** UNKNOWN SYSOP **", 1, 0, kFirstWeek[6]},
      {{2, 250, 5, 0}, "ENDS WITH SYSOP", "** UNKNOWN SYSOP **", 1, 0, kFirstWeek[7]},
      {{2, 250, 6, 0}, "** UNKNOWN ENTRY **", "** UNKNOWN SYSOP **", 1, 0, kFirstWeek[8]},
      {{2, 250, 7, 0}, "LONG LINE BBS", "LONG SYSOP", 1, 0, kLongLine.substr(0, 120)},
  };
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    const NodeRecord& r = records[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.address, e.address) << i;
    EXPECT_EQ(r.system_name, Pad(e.system, 25)) << i;
    EXPECT_EQ(r.sysop_name, Pad(e.sysop, 25)) << i;
    EXPECT_EQ(r.system_state, e.state) << i;
    EXPECT_EQ(r.hub_flag, e.hub) << i;
    EXPECT_EQ(r.nodelist_line, Pad(e.line, 120)) << i;
    EXPECT_EQ(r.contact_address, e.address) << i;
    EXPECT_EQ(r.created_date, (common::RecordDate{3, 7, 93})) << i;
  }

  EXPECT_EQ(CompileReport(t, {2, 250}),
            Head("362") + NewLine("2:250/0.0", "NET 250 HOST", "HOST SYSOP") +
                NewLine("2:250/1.0", "FIRST BBS", "JANE DOE") +
                NewLine("2:250/1.1", "POINT ONE", "POINT SYSOP") +
                NewLine("2:250/2.0", "HUB TWO", "HUB SYSOP") +
                NewLine("2:250/3.0", "DOWN BOARD", "DOWN SYSOP") +
                NewLine("2:250/4.0", "** UNKNOWN ENTRY **", "** UNKNOWN SYSOP **") +
                NewLine("2:250/5.0", "ENDS WITH SYSOP", "** UNKNOWN SYSOP **") +
                NewLine("2:250/6.0", "** UNKNOWN ENTRY **", "** UNKNOWN SYSOP **") +
                "2:250/10001.0 invalid node number - not compiled\r\n"
                "2:250/.0 invalid node number - not compiled\r\n"
                "2:250/.1 invalid node number - not compiled\r\n" +
                NewLine("2:250/7.0", "LONG LINE BBS", "LONG SYSOP") + Tail("", ""));
  EXPECT_EQ(t.dir.Read(kLog), kIndent + "   2:250  9 systems scanned, 9 new systems\r\n");
  EXPECT_FALSE(t.dir.Exists(kListedNodesFileName));

  common::NetConfigRecord config;
  ASSERT_TRUE(common::ReadNetConfig(t.dir.prefix(), {2, 250}, config));
  EXPECT_EQ(config.last_nodelist_number, 362.0f);
  EXPECT_EQ(config.rebuild_flag, 0.0f);
  EXPECT_EQ(t.state.config_buffer.key, (NodeAddress{2, 250, 0, 0}));
  // The reference list and index are rebuilt: the node 10001 never reached them.
  EXPECT_EQ(t.dir.Size("N4F1A.IDX"), common::kNodeSlotBytes + 2);
}

// A week later: changed names, hub status and lines are reported and stored, a node missing
// from the list goes down, a down node that is listed again comes back up, and a line longer
// than the record holds is compared after the same cut, so it is not reported while it stays.
TEST(CompileNetEntries, NextWeekReportsChangesAndStateChanges) {
  TestState t;
  ConfigureNet(t, 2, 250, "FIDONET");
  Compile(t, {2, 250}, kHostLine, kFirstWeek, 362);
  const std::string first_report = CompileReport(t, {2, 250});

  const std::vector<std::string> second_week = {
      ",1,First_BBS,Town,John_Roe,1-222-333-0001,9600,CM",
      "Point,1,Point_One,Town,Point_Sysop,-Unpublished-,9600",
      ",2,Hub_Two_Renamed,Town,Hub_Sysop,1-222-333-0002,9600",
      ",3,Down_Board,Town,Down_Sysop,1-222-333-0003,9600",
      ",5,Ends_With_Sysop,Town,Sysop_Last",
      ",6,,Town,,1-222-333-0006",
      kLongLine,
      ",8,New_Board,Town,New_Sysop,1-222-333-0011,9600",
  };
  EXPECT_EQ(Compile(t, {2, 250}, kHostLine, second_week, 3), "");
  const std::string updated =
      std::string(16, ' ') + "The database records were updated with new information\r\n";
  EXPECT_EQ(
      CompileReport(t, {2, 250}),
      first_report + Head("003") + Pad("2:250/1.0", 15) +
          " changed sysop from JANE DOE to JOHN ROE\r\n" + Pad("2:250/1.0", 15) +
          "Nodelist entry was changed\r\n" + updated + Pad("2:250/2.0", 15) +
          " changed BBS name from HUB TWO to HUB TWO RENAMED\r\n" + Pad("2:250/2.0", 15) +
          "Admin-Hub Status Removed\r\n" + Pad("2:250/2.0", 15) + "Nodelist entry was changed\r\n" +
          updated + Pad("2:250/3.0", 15) + "Nodelist entry was changed\r\n" + updated +
          NewLine("2:250/8.0", "NEW BOARD", "NEW SYSOP") +
          Tail(
              "2:250/3.0  " + Pad("DOWN BOARD", 25) + "  Sysop: DOWN SYSOP\r\n",
              "2:250/4.0  " + Pad("** UNKNOWN ENTRY **", 25) + "  Sysop: ** UNKNOWN SYSOP **\r\n"));

  std::vector<NodeRecord> records = NodeRecords(t, {2, 250});
  ASSERT_EQ(records.size(), 10u);
  EXPECT_EQ(records[1].sysop_name, Pad("JOHN ROE", 25));
  EXPECT_EQ(records[3].hub_flag, 0);
  EXPECT_EQ(records[3].system_name, Pad("HUB TWO RENAMED", 25));
  EXPECT_EQ(records[4].system_state, 1);  // back up
  EXPECT_EQ(records[5].system_state, 2);  // gone down
  EXPECT_EQ(records[2].system_state, 1);  // points keep their state
  EXPECT_EQ(records[9].address, (NodeAddress{2, 250, 8, 0}));

  // Nothing changes the third time but the long line; the summary says so.
  Compile(t, {2, 250}, kHostLine, second_week, 10);
  EXPECT_EQ(t.dir.Read(kLog), kIndent + "   2:250  9 systems scanned, 9 new systems\r\n" + kIndent +
                                  "   2:250  9 systems scanned, 1 new system\r\n" + kIndent +
                                  "   2:250  9 systems scanned, None new\r\n");
  EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 10u);
}

TEST(CompileNetEntries, ThreeNewSystemsAndAZoneLineAsNodeZero) {
  TestState t;
  ConfigureNet(t, 2, 2, "FIDONET");
  Compile(t, {2, 2}, "Zone,2,Europe,Town,Zone_Sysop,1-222-333,9600,CM",
          {",1,One,Town,Sysop_One,1-1", "Region,24,Next,Town,S,1-1", ",2,Two,Town,S,1-1"}, 362);
  std::vector<NodeRecord> records = NodeRecords(t, {2, 2});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].address, (NodeAddress{2, 2, 0, 0}));
  EXPECT_EQ(records[0].system_name, Pad("EUROPE", 25));
  EXPECT_EQ(t.dir.Read(kLog), kIndent + "   2:2  2 systems scanned, 2 new systems\r\n");

  TestState three;
  ConfigureNet(three, 2, 250, "FIDONET");
  Compile(three, {2, 250}, kHostLine, {",1,A,T,S,1", ",2,B,T,S,1"}, 362);
  EXPECT_EQ(three.dir.Read(kLog), kIndent + "   2:250  3 systems scanned, 3 new systems\r\n");
}

// "/U" skips a net whose nodelist number was compiled already, and nothing else.
TEST(CompileNetEntries, SlashUSkipsANetAlreadyCompiled) {
  TestState t({}, "NODELIST /U 2:250");
  ConfigureNet(t, 2, 250, "FIDONET", 362);
  const std::string config_before = t.dir.Read("TALLYMAN.CFG");
  EXPECT_EQ(Compile(t, {2, 250}, kHostLine, kFirstWeek, 362), "");
  EXPECT_EQ(t.dir.Read(kLog),
            kIndent + "   2:250  Nodelist previously compiled - NOT RECOMPILED\r\n");
  EXPECT_EQ(t.dir.Read("TALLYMAN.CFG"), config_before);
  EXPECT_EQ(CompileReport(t, {2, 250}), "");
  EXPECT_FALSE(t.dir.Exists("N4F1A.NOD"));

  Compile(t, {2, 250}, kHostLine, kFirstWeek, 3);
  EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 9u);
}

// A record deleted since its slot was last set is not found and not added again: it counts as
// new in the summary, without a report line.
TEST(CompileNetEntries, DeletedRecordWithItsSlotIsNotAddedAgain) {
  TestState t;
  ConfigureNet(t, 2, 250, "FIDONET");
  Compile(t, {2, 250}, kHostLine, {",1,One,Town,Sysop_One,1-1"}, 362);
  std::string nodes = t.dir.Read("N4F1A.NOD");
  nodes[common::kNodeRecordSize + common::kDeletedFlagOffset] = '\xFF';
  nodes[common::kNodeRecordSize + common::kDeletedFlagOffset + 1] = '\xFF';
  t.dir.Write("N4F1A.NOD", nodes);
  // The index rebuild drops the deleted record; the state pass sets its slot again.
  Compile(t, {2, 250}, kHostLine, {",1,One,Town,Sysop_One,1-1"}, 3);
  const std::string report_before = CompileReport(t, {2, 250});
  Compile(t, {2, 250}, kHostLine, {",1,One,Town,Sysop_One,1-1"}, 10);
  EXPECT_EQ(NodeRecords(t, {2, 250}).size(), 2u);
  EXPECT_EQ(CompileReport(t, {2, 250}), report_before + Head("010") + Tail("", ""));
  EXPECT_NE(t.dir.Read(kLog).find("2:250  2 systems scanned, 1 new system\r\n"), std::string::npos);
}

// Points of a pointlist: "Point," entries; every entry after a Host line above 29000; nothing
// without either. The tokens stay in NET.TMP, and no summary is logged.
TEST(CompileNetEntries, PointlistsAddPointsOfTheirBoss) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<NodeAddress> points;
    std::vector<int16_t> states;
    std::string listed;
  } cases[] = {
      {{";A Pointlist of 2:250/1", "Boss,2:250/1", "Point,1,P_One,Town,P_Sysop,-Unpublished-",
        "Point,2,P_Two,Town,P_Sysop2,-Unpublished-", ",3,Not_A_Point,Town,S,1"},
       {{2, 250, 1, 1}, {2, 250, 1, 2}},
       {1, 1},
       "*1**1*"},
      {{"Host,31234,Private_Net,Town,S,1", ",1,P_One,Town,P_Sysop,1", "Down,2,P_Two,Town,S2,1"},
       {{2, 250, 1, 1}, {2, 250, 1, 2}},
       {1, 2},
       "*1*"},
      {{"Host,250,Net,Town,S,1", ",1,P_One,Town,P_Sysop,1", ",2,P_Two,Town,S,1"}, {}, {}, ""},
  };
  for (const Case& c : cases) {
    TestState t;
    ConfigureNet(t, 2, 250, "FIDONET", 362);
    EXPECT_EQ(Compile(t, {2, 250}, "POINTLIST2:250/1", c.lines, 0), "");
    std::vector<NodeRecord> records = NodeRecords(t, {2, 250});
    ASSERT_EQ(records.size(), c.points.size());
    std::string lines;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].address, c.points[i]);
      EXPECT_EQ(records[i].system_state, c.states[i]);
      EXPECT_EQ(records[i].hub_flag, 0);
      lines += NewLine(common::FormatAddress(c.points[i]), common::TrimText(records[i].system_name),
                       common::TrimText(records[i].sysop_name));
    }
    EXPECT_EQ(CompileReport(t, {2, 250}),
              "\r\nPOINTLIST COMPILATION FOR 2:250/1\r\n\r\n"
              "NEW NODES ADDED TO BILLING LIST\r\n" +
                  std::string(31, '-') + "\r\n" + lines);
    EXPECT_EQ(t.dir.Read(kListedNodesFileName), c.listed);
    EXPECT_FALSE(t.dir.Exists(kLog));
    common::NetConfigRecord config;
    common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
    EXPECT_EQ(config.last_nodelist_number, 362.0f);
    EXPECT_EQ(config.rebuild_flag, 0.0f);
  }
}

// Keeps every screen the operator was shown.
class RecordingConsole : public platform::Console {
 public:
  void Show(const platform::Screen& screen) override { shown.push_back(screen); }
  platform::KeyStroke WaitKey() override { throw platform::ScriptExhausted(); }
  std::vector<platform::Screen> shown;
};

// The net is shown at once, its labels and values on the box's blue (the status line's cyan
// stays on row 25).
TEST(CompileNetEntries, ShowsTheNetBeingScanned) {
  TestState t;
  RecordingConsole console;
  t.state.console = &console;
  ConfigureNet(t, 2, 250, "FIDONET");
  Compile(t, {2, 250}, kHostLine, {",1,One,Town,Sysop_One,1-1"}, 362);
  ASSERT_FALSE(console.shown.empty());
  const platform::Screen& screen = console.shown.front();
  EXPECT_EQ(screen.TextAt(13, 12, 28), "Scanning Net:         2:250 ");
  EXPECT_EQ(screen.CellAt(13, 12).foreground, 11);
  EXPECT_EQ(screen.CellAt(13, 12).background, 1);
  EXPECT_EQ(screen.CellAt(13, 34).foreground, 15);
  EXPECT_EQ(screen.CellAt(13, 34).background, 1);
  EXPECT_EQ(screen.TextAt(15, 12, 22), "Nodes Counted In Net: ");
  EXPECT_EQ(screen.TextAt(16, 12, 22), "Currently Processing: ");
  EXPECT_NE(screen.RowText(25).find("Scanning your network's NODELIST entries..."),
            std::string::npos);
  EXPECT_EQ(screen.CellAt(25, 1).background, 3);
}

TEST(UnderscoresToBlanks, EveryUnderscore) {
  EXPECT_EQ(UnderscoresToBlanks("_Big__BBS_"), " Big  BBS ");
  EXPECT_EQ(UnderscoresToBlanks(""), "");
}

}  // namespace
}  // namespace billing

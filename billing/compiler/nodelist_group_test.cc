#include "billing/compiler/nodelist_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "billing/compiler/compile_testing.h"
#include "common/numbers/number_text.h"
#include "common/records/net_config_record.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

using common::NodeAddress;

const std::string kIndent(17, ' ');
constexpr char kStamp[] = "03-07-93 14:05:09";

// A data directory whose FIDONET network has its nodelists in the folder NL of it.
void SetUpNetwork(TestState& t, const std::string& point_nets = "") {
  std::filesystem::create_directory(t.dir.File("NL"));
  t.dir.Write("DOMAIN.DAT",
              "              << Create a New Network >>\r\n"
              "Fidonet       " +
                  t.dir.File("NL") + "/NODELIST\r\nAlternet\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n" + point_nets);
}

const std::vector<std::string> kNodelist = {
    ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696",
    "Zone,2,Europe,Town,Zone_Sysop,1-1,9600",
    ",1,Zone_Node,Town,S,1-1",
    "Host,250,Net_250,Town,Host_250,1-1,9600",
    "Host,251,Net_251,Town,Host_251,1-1,9600",
    ",1,Node_One,Town,Sysop_One,1-1,9600",
    "HOST,252,Upper_Case_Host,Town,Host_252,1-1,9600",
    ",1,Not_Compiled,Town,S,1-1",
    "Host,300,Other_Network,Town,S,1-1",
    ",1,Other_Node,Town,S,1-1",
};

std::vector<NodeAddress> Addresses(const TestState& t, const common::ZoneNet& net) {
  std::vector<NodeAddress> addresses;
  for (const common::NodeRecord& record : NodeRecords(t, net)) {
    addresses.push_back(record.address);
  }
  return addresses;
}

// A network name in any case requests the nets of that DomainName; one scan compiles them,
// two Host lines in a row included. A net the list lacks is passed over; a Host line in upper
// case names no net, so the net it opens is not compiled.
TEST(CompileNodelistGroup, OneScanCompilesTheNetworksNets) {
  TestState t({}, "NODELIST FIDONET");
  SetUpNetwork(t);
  ConfigureNet(t, 2, 250, "FIDONET");
  ConfigureNet(t, 2, 300, "OTHERNET");
  ConfigureNet(t, 2, 251, "fidonet");
  ConfigureNet(t, 2, 999, "FIDONET");
  ConfigureNet(t, 2, 252, "Fidonet");
  t.dir.Write("NL/NODELIST.362", CheckedListText(kNodelist));
  CompileNodelistGroup(t.state, "fidonet");

  EXPECT_EQ(Addresses(t, {2, 250}), (std::vector<NodeAddress>{{2, 250, 0, 0}}));
  EXPECT_EQ(Addresses(t, {2, 251}), (std::vector<NodeAddress>{{2, 251, 0, 0}, {2, 251, 1, 0}}));
  EXPECT_FALSE(t.dir.Exists("N4F1C.NOD"));  // 2:252
  EXPECT_FALSE(t.dir.Exists("N4F4C.NOD"));  // 2:300
  EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
            std::string(kStamp) + " > Processed FIDONET nodelist #362\r\n" + kIndent +
                "   2:250  1 systems scanned, 1 new system\r\n" + kIndent +
                "   2:251  2 systems scanned, 2 new systems\r\n");
  common::NetConfigRecord config;
  common::ReadNetConfig(t.dir.prefix(), {2, 999}, config);
  EXPECT_EQ(config.last_nodelist_number, 0.0f);
  // The buffer holds the record read last: that of the last net compiled.
  EXPECT_EQ(t.state.config_buffer.key, (NodeAddress{2, 251, 0, 0}));
}

// The nodelist a week after the last one; a file of that number too short to be a list is
// passed over (and kept) and the search takes another. After a leap year the week wraps after
// day 366, and a daily list 001 follows list 366.
TEST(CompileNodelistGroup, ChoosesTheNodelistAfterTheLastOne) {
  const std::string list = CheckedListText(kNodelist);
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    float last;
    std::string compiled;
    float compiled_number;
    std::vector<std::string> left;
    std::string today = "03-07-1993";
  } cases[] = {
      {{{"NODELIST.362", CheckedListText(kNodelist)}, {"NODELIST.350", CheckedListText(kNodelist)}},
       355,
       "362",
       362,
       {"NODELIST.350", "NODELIST.362"}},
      // Still being downloaded: passed over and left in place.
      {{{"NODELIST.362", "short"}, {"NODELIST.357", CheckedListText(kNodelist)}},
       355,
       "357",
       357,
       {"NODELIST.357", "NODELIST.362"}},
      {{{"nodelist.003", CheckedListText(kNodelist)}, {"NODELIST.362", CheckedListText(kNodelist)}},
       362,
       "003",
       3,
       {"NODELIST.362", "nodelist.003"}},
      {{{"NODELIST.366", list}, {"NODELIST.001", list}},
       366,
       "001",
       1,
       {"NODELIST.001", "NODELIST.366"},
       "01-01-1997"},
      {{{"NODELIST.362", list}, {"NODELIST.003", list}},
       362,
       "003",
       3,
       {"NODELIST.003", "NODELIST.362"},
       "01-03-1997"},
      {{{"NODELIST.362", list}, {"NODELIST.003", list}},
       362,
       "003",
       3,
       {"NODELIST.003", "NODELIST.362"},
       "01-03-2025"},
      {{{"NODELIST.366", list}, {"NODELIST.365", list}},
       365,
       "366",
       366,
       {"NODELIST.365", "NODELIST.366"},
       "12-31-2024"},
      {{{"NODELIST.365", list}, {"NODELIST.001", list}},
       365,
       "001",
       1,
       {"NODELIST.001", "NODELIST.365"},
       "01-01-2026"},
      {{{"NODELIST.361", list}, {"NODELIST.003", list}},
       361,
       "003",
       3,
       {"NODELIST.003", "NODELIST.361"},
       "01-02-2026"},
  };
  for (const Case& c : cases) {
    TestState t({}, "NODELIST 2:250");
    t.clock.Set(c.today, "14:05:09");
    SetUpNetwork(t);
    ConfigureNet(t, 2, 250, "FIDONET", c.last);
    for (const auto& [name, text] : c.files) t.dir.Write("NL/" + name, text);
    CompileNodelistGroup(t.state, "2:250");
    EXPECT_NE(t.dir.Read("TALLYMAN.LOG").find(" > Processed FIDONET nodelist #" + c.compiled),
              std::string::npos)
        << c.compiled;
    common::NetConfigRecord config;
    common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
    EXPECT_EQ(config.last_nodelist_number, c.compiled_number);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(t.dir.File("NL"))) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }
}

// A LastNodelistNumber that is no whole day number from 1 to 366 (a record torn by a full disk:
// 129 read back as 32.25) is damaged: the log says so, and the net is compiled as one that never
// was, from the newest list, never from the older week still lying beside it. 0 is no damage, and
// a number of a whole day (366 of a leap year too) chooses as always. /U never skips a net for a
// damaged number.
TEST(CompileNodelistGroup, DamagedLastNumberTakesTheNewestListNeverAnOlderOne) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float last;
    std::string compiled;
    std::string damaged;  // the number as the log names it; empty when not damaged
    bool skipped = false;
  } cases[] = {
      {32.25f, "136", "32.25"},  {0.5f, "136", ".5"},  {-1.0f, "136", "-1"},
      {400.0f, "136", "400"},    {kNaN, "136", "NAN"}, {kInfinity, "136", "INF"},
      {129.5f, "136", "129.5"},  {0.0f, "136", ""},    {129.0f, "136", ""},
      {136.0f, "136", "", true},  // compiled already: /U skips it
      {366.0f, "129", ""},        // the last day of a leap year: the nearest list after it
  };
  for (const Case& c : cases) {
    const std::string name = common::NumberText(c.last);
    TestState t({}, "NODELIST /U 2:250");
    SetUpNetwork(t);
    ConfigureNet(t, 2, 250, "FIDONET", c.last);
    t.dir.Write("NL/NODELIST.129", CheckedListText(kNodelist));
    t.dir.Write("NL/NODELIST.136", CheckedListText(kNodelist));
    CompileNodelistGroup(t.state, "2:250");
    const std::string log = t.dir.Read("TALLYMAN.LOG");
    EXPECT_NE(log.find(" > Processed FIDONET nodelist #" + c.compiled + "\r\n"), std::string::npos)
        << name << log;
    if (c.damaged.empty()) {
      EXPECT_EQ(log.find("damaged"), std::string::npos) << name << log;
    } else {
      EXPECT_NE(log.find(std::string(kStamp) + " > 2:250 last nodelist number " + c.damaged +
                         " damaged - compiled as never compiled\r\n"),
                std::string::npos)
          << name << log;
    }
    EXPECT_EQ(log.find("NOT RECOMPILED") != std::string::npos, c.skipped) << name << log;
    common::NetConfigRecord config;
    common::ReadNetConfig(t.dir.prefix(), {2, 250}, config);
    EXPECT_EQ(config.last_nodelist_number, static_cast<float>(std::stoi(c.compiled))) << name;
    EXPECT_EQ(config.rebuild_flag, 0.0f) << name;
    EXPECT_FALSE(t.state.compile_failed) << name;
  }
}

// The three requests that cannot be compiled: a network without nets, a network without a
// nodelist spec, a spec that no file matches. The operator reads the box and presses a key; an
// unattended run logs the request and the reason.
TEST(CompileNodelistGroup, FailureBoxesWaitForAKeyOrLogUnattended) {
  struct Case {
    std::string target;
    int title_row, title_column;
    std::string title;
    std::string log_reason;
  } cases[] = {
      {"NOSUCHNET", 11, 26, "NO NETWORKS IN THAT DOMAIN",
       " > No networks found in this domain - NOT COMPILED"},
      {"ALTERNET", 11, 25, "NO NODELIST DIRECTORY DEFINED",
       " > Full path/filename not defined - NOT COMPILED: DOMAIN.DAT has no nodelist for network "
       "ALTERNET"},
      {"2:250", 14, 26, "CAN'T FIND ACTIVE NODELIST!", " > Nodelist not defined - NOT COMPILED"},
  };
  for (const Case& c : cases) {
    for (bool unattended : {false, true}) {
      TestState t(unattended ? std::vector<std::string>{} : std::vector<std::string>{"ENTER"},
                  unattended ? "NODELIST " + c.target : "");
      SetUpNetwork(t);
      ConfigureNet(t, 2, 250, "FIDONET");
      ConfigureNet(t, 2, 300, "ALTERNET");
      CompileNodelistGroup(t.state, c.target);
      const platform::Screen& screen = t.state.screen;
      EXPECT_EQ(screen.TextAt(c.title_row, c.title_column, static_cast<int>(c.title.size())),
                c.title);
      EXPECT_NE(screen.RowText(25).find("Press any key to return to the main menu"),
                std::string::npos);
      EXPECT_EQ(t.console.keys_left(), 0u);
      // A missing nodelist is logged with the spec looked for, also at the screen.
      const std::string looked_for =
          c.target == "2:250"
              ? std::string(kStamp) + " > Can't find active nodelist: " + t.dir.File("NL") +
                    "/NODELIST.*\r\n"
              : "";
      if (unattended) {
        EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"), looked_for + kStamp +
                                                  " > Nodelist Compile Requested for: " + c.target +
                                                  "\r\n" + kIndent + c.log_reason + "\r\n");
      } else if (looked_for.empty()) {
        EXPECT_FALSE(t.dir.Exists("TALLYMAN.LOG"));
      } else {
        EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"), looked_for);
      }
    }
  }
}

// No nodelist spec for the net: the box and the log keep their text and name the file at fault,
// a DOMAIN.DAT without the network's line (damaged, or the line deleted), or a TALLYMAN.CFG cut
// short or naming no network for the net.
TEST(CompileNodelistGroup, NoNodelistSpecNamesTheFileAtFault) {
  struct Case {
    std::string what;
    std::string target;
    std::function<void(TestState&)> damage;
    std::string reason;
  } cases[] = {
      {"DOMAIN.DAT damaged", "2:250",
       [](TestState& t) { t.dir.Write("DOMAIN.DAT", std::string("\x00\xff\x1b[2J garbage", 15)); },
       "DOMAIN.DAT has no nodelist for network FIDONET"},
      {"TALLYMAN.CFG cut in the net's record", "7:250",
       [](TestState& t) {
         std::filesystem::resize_file(t.dir.File("TALLYMAN.CFG"), 3 * 2212 - 1000);
       },
       "TALLYMAN.CFG holds no record of net 7:250"},
      {"no network name", "2:300", [](TestState&) {},
       "TALLYMAN.CFG names no network for net 2:300"},
  };
  for (const Case& c : cases) {
    TestState t({}, "NODELIST " + c.target);
    SetUpNetwork(t);
    ConfigureNet(t, 2, 250, "FIDONET");
    ConfigureNet(t, 7, 250, "FIDONET");
    ConfigureNet(t, 2, 300, "");
    c.damage(t);
    CompileNodelistGroup(t.state, c.target);
    const platform::Screen& screen = t.state.screen;
    EXPECT_EQ(screen.TextAt(11, 25, 29), "NO NODELIST DIRECTORY DEFINED") << c.what;
    EXPECT_EQ(common::TrimText(screen.TextAt(17, 11, 59)), c.reason) << c.what;
    EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
              std::string(kStamp) + " > Nodelist Compile Requested for: " + c.target + "\r\n" +
                  kIndent + " > Full path/filename not defined - NOT COMPILED: " + c.reason +
                  "\r\n")
        << c.what;
    EXPECT_TRUE(t.state.compile_failed);
  }
}

// The box names the files it looked for on its empty row, centred; a spec too long for the
// box loses its left part, never the frame.
TEST(CompileNodelistGroup, NoNodelistBoxNamesTheSpecLookedFor) {
  struct Case {
    std::string spec;
    std::string shown;
  } cases[] = {
      {"/srv/fido/NODELIST", "Looked for /srv/fido/NODELIST.*"},
      {"/srv/" + std::string(50, 'x') + "/NODELIST",
       "Looked for ..." + std::string(32, 'x') + "/NODELIST.*"},
  };
  for (const Case& c : cases) {
    TestState t({"ENTER"});
    t.dir.Write("DOMAIN.DAT",
                "              << Create a New Network >>\r\nFidonet       " + c.spec + "\r\n");
    t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
    ConfigureNet(t, 2, 250, "FIDONET");
    CompileNodelistGroup(t.state, "2:250");
    const platform::Screen& screen = t.state.screen;
    const int column = 40 - static_cast<int>(c.shown.size() / 2);
    EXPECT_EQ(screen.TextAt(16, column, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_GE(column, 12);
    EXPECT_EQ(screen.CharAt(16, 10), 0xB3);
    EXPECT_EQ(screen.CharAt(16, 70), 0xB3);
    EXPECT_EQ(t.dir.Read("TALLYMAN.LOG"),
              std::string(kStamp) + " > Can't find active nodelist: " + c.spec + ".*\r\n");
  }
}

TEST(CompileNodelistGroup, NoNetworksBoxSaysWhy) {
  TestState t({}, "NODELIST NOSUCHNET");
  SetUpNetwork(t);
  CompileNodelistGroup(t.state, "NOSUCHNET");
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(13, 20, 37), "None of the nets you have defined are");
  EXPECT_EQ(screen.TextAt(14, 20, 23), "members of that domain.");
  EXPECT_EQ(screen.CharAt(12, 10), 0xC3);
  EXPECT_EQ(screen.CharAt(12, 70), 0xB4);
  EXPECT_EQ(screen.CellAt(11, 26).foreground, 11);
  EXPECT_EQ(screen.CellAt(13, 20).foreground, 7);
  EXPECT_EQ(screen.CellAt(13, 20).background, 1);
}

// The pointlists of POINTNET.DAT whose boss lies in a requested net are compiled after the
// scan, also for a net the nodelist lacks; a missing pointlist, a boss outside the request and
// a boss without a node are passed over without a word.
TEST(CompileNodelistGroup, CompilesThePointlistsOfTheRequestedNets) {
  TestState t({}, "NODELIST FIDONET");
  const std::string points = t.dir.File("POINTS.LST");
  SetUpNetwork(t, Pad("2:250/1", 20) + Pad("2:9250", 10) + t.dir.File("MISSING.LST") + "\r\n" +
                      Pad("2:250/1", 20) + Pad("", 10) + points + "\r\n" + Pad("2:300/1", 20) +
                      Pad("", 10) + points + "\r\n" + Pad("2:999/5", 20) + Pad("", 10) + points +
                      "\r\n" + Pad("2:250", 20) + Pad("", 10) + points + "\r\n" +
                      Pad("2:251/1", 20) + Pad("", 10) + "\r\n");
  ConfigureNet(t, 2, 250, "FIDONET");
  ConfigureNet(t, 2, 300, "OTHERNET");
  ConfigureNet(t, 2, 999, "FIDONET");
  t.dir.Write("NL/NODELIST.362", CheckedListText(kNodelist));
  t.dir.Write("POINTS.LST", ListText({"Point,1,Point_One,Town,P_Sysop,-Unpublished-"}));
  CompileNodelistGroup(t.state, "FIDONET");
  EXPECT_EQ(Addresses(t, {2, 250}), (std::vector<NodeAddress>{{2, 250, 0, 0}, {2, 250, 1, 1}}));
  EXPECT_EQ(Addresses(t, {2, 999}), (std::vector<NodeAddress>{{2, 999, 5, 1}}));
  EXPECT_FALSE(t.dir.Exists("N4F4C.NOD"));
  EXPECT_EQ(t.dir.Read("NET.TMP"), "*5*");
}

// A nodelist path too long for the box loses its left part to "...": the frame stays whole.
TEST(CompileNodelistGroup, LongNodelistPathIsCutToTheBox) {
  TestState t({}, "NODELIST 2:999");
  const std::string deep = "NL/a_folder_with_a_rather_long_name/and_another_one_below_it";
  std::filesystem::create_directories(t.dir.File(deep));
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File(deep) + "/NODELIST\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
  ConfigureNet(t, 2, 999, "FIDONET");
  t.dir.Write(deep + "/NODELIST.362", CheckedListText(kNodelist));
  CompileNodelistGroup(t.state, "2:999");  // not in the list: the scan runs to its end
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(15, 12, 16), "Using Nodelist: ");
  EXPECT_EQ(screen.TextAt(15, 28, 42), "...e/and_another_one_below_it/NODELIST.362");
  EXPECT_EQ(screen.CharAt(15, 70), 0xB3);
  EXPECT_EQ(screen.CharAt(15, 10), 0xB3);
}

}  // namespace
}  // namespace billing

/*
 * Drives SelectCompileTarget against a data directory holding two networks and three configured
 * nets, with the operator's keys scripted through TestState, and counts a net as compiled when its
 * node file exists. It checks the pick list's rows and their order, that ESC compiles nothing,
 * that each row compiles exactly the nets it names, and that the list is skipped when only one net
 * is configured or no operator is present.
 */
#include "billing/compiler/compile_target.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "billing/compiler/compile_testing.h"

namespace billing {
namespace {

// Three nets of FIDONET and one of ALTERNET, 2:250 the default; every FIDONET net is in the
// nodelist.
void SetUpNets(TestState& t) {
  // Both published lists live in NL, and DOMAIN.DAT names each network's list by its base path
  // there.
  std::filesystem::create_directory(t.dir.File("NL"));
  t.dir.Write("DOMAIN.DAT",
              "              << Create a New Network >>\r\n"
              "Fidonet       " +
                  t.dir.File("NL") + "/NODELIST\r\nAlternet      " + t.dir.File("NL") +
                  "/ALTLIST\r\n");
  // Only the header entry, so no point-net translations apply.
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
  ConfigureNet(t, 2, 250, "FIDONET");
  ConfigureNet(t, 2, 251, "FIDONET");
  ConfigureNet(t, 2, 300, "ALTERNET");
  ConfigureDefaultNet(t, 2, 250);
  // The FIDONET list holds nets 250 and 251 and the ALTERNET list holds net 300, both under
  // extension 362.
  t.dir.Write("NL/NODELIST.362", ListText({"Zone,2,Europe,Town,S,1", "Host,250,A,Town,S,1",
                                           ",1,B,Town,S,1", "Host,251,C,Town,S,1"}));
  t.dir.Write("NL/ALTLIST.362", ListText({"Zone,2,Europe,Town,S,1", "Host,300,D,Town,S,1"}));
}

// A net key is passed in as text and used as written to build the node file's name.
bool Compiled(const TestState& t, const std::string& net_key) {
  return t.dir.Exists("N" + net_key + ".NOD");
}

TEST(SelectCompileTarget, ListsTheCurrentNetTheNetworksAndTheOtherNets) {
  // ESC is the only key, so the list is drawn and then left.
  TestState t({"ESC"});
  SetUpNets(t);
  SelectCompileTarget(t.state, "");
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(11, 28, 23), "SELECT GROUP TO COMPILE");
  EXPECT_EQ(screen.CharAt(12, 15), 0xC3);
  EXPECT_EQ(screen.CharAt(12, 65), 0xB4);
  // The current net comes first, then the networks in DOMAIN.DAT order, then the other nets; 2:250
  // does not appear again as an alternate.
  EXPECT_EQ(screen.TextAt(13, 17, 45), Pad("Current Net:    Zone 2 Net 250", 45));
  EXPECT_EQ(screen.TextAt(14, 17, 45), Pad("Entire Network: Fidonet", 45));
  EXPECT_EQ(screen.TextAt(15, 17, 45), Pad("Entire Network: Alternet", 45));
  EXPECT_EQ(screen.TextAt(16, 17, 45), Pad("Alternate Net:  Zone 2 Net 251", 45));
  EXPECT_EQ(screen.TextAt(17, 17, 45), Pad("Alternate Net:  Zone 2 Net 300", 45));
  EXPECT_NE(screen.RowText(25).find("Select the net or group you wish to compile"),
            std::string::npos);
  // ESC compiles nothing.
  EXPECT_FALSE(t.dir.Exists("TALLYMAN.LOG"));
  EXPECT_FALSE(Compiled(t, "4F1A"));
}

TEST(SelectCompileTarget, CompilesTheChosenNetOrNetwork) {
  // Rows in order are the current net 2:250, Fidonet (nets 250 and 251), Alternet (net 300), 2:251
  // and 2:300. Each DOWN moves one row, so four DOWNs reach 2:300, and three reach 2:251.
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> compiled;
    std::vector<std::string> not_compiled;
  } cases[] = {
      {{"ENTER"}, {"4F1A"}, {"4F1B", "4F4C"}},
      {{"DOWN", "ENTER"}, {"4F1A", "4F1B"}, {"4F4C"}},
      {{"DOWN", "DOWN", "ENTER"}, {"4F4C"}, {"4F1A", "4F1B"}},
      {{"DOWN", "DOWN", "DOWN", "DOWN", "ENTER"}, {"4F4C"}, {"4F1A", "4F1B"}},
      {{"DOWN", "DOWN", "DOWN", "ENTER"}, {"4F1B"}, {"4F1A", "4F4C"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh directory, so one case's node files never count for another.
    TestState t(c.keys);
    SetUpNets(t);
    SelectCompileTarget(t.state, "");
    for (const std::string& key : c.compiled) EXPECT_TRUE(Compiled(t, key)) << key;
    for (const std::string& key : c.not_compiled) EXPECT_FALSE(Compiled(t, key)) << key;
    // Every scripted key is consumed: no further prompt follows the choice, and no key is left
    // unread.
    EXPECT_EQ(t.console.keys_left(), 0u);
  }
}

// With one net configured there is nothing to choose; unattended, nobody chooses.
TEST(SelectCompileTarget, CompilesWithoutTheListWhenThereIsNoChoiceOrNobodyToChoose) {
  // One net plus the global record makes two records and no list, so no keys are scripted.
  TestState one;
  std::filesystem::create_directory(one.dir.File("NL"));
  one.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                  one.dir.File("NL") + "/NODELIST\r\n");
  one.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
  ConfigureNet(one, 2, 250, "FIDONET");
  ConfigureDefaultNet(one, 2, 250);
  one.dir.Write("NL/NODELIST.362", ListText({"Zone,2,Europe,Town,S,1", "Host,250,A,Town,S,1"}));
  SelectCompileTarget(one.state, "");
  EXPECT_TRUE(Compiled(one, "4F1A"));

  // Three nets would normally bring up the list; this state is built with a command line and no
  // keys, and only the given target 2:251 is compiled.
  TestState unattended({}, "NODELIST 2:251");
  SetUpNets(unattended);
  SelectCompileTarget(unattended.state, "2:251");
  EXPECT_TRUE(Compiled(unattended, "4F1B"));
  EXPECT_FALSE(Compiled(unattended, "4F1A"));
}

}  // namespace
}  // namespace billing

/*
 * Tests that AREAS.NET is rebuilt from the echo lists and hub area files placed in a scratch data
 * directory, compared byte for byte with lines made by Line. Build runs each case in a fresh
 * TestState with net 2:250 and a nonzero echo-volume cost, so files never carry over between
 * cases. Further tests cover when the list is left alone, the order files are read in, control
 * characters, ReceiverToken and OwnerOfListFile.
 */
#include "billing/cost/area_receiver_list.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"

namespace billing {
namespace {

// A line of AREAS.NET: the tag padded to 20 columns, each token followed by a blank.
std::string Line(std::string tag, std::initializer_list<const char*> tokens) {
  // Only tags shorter than kAreaTagColumns are padded here, while the builder adds a blank after
  // longer tags; so the cases with tags of 20 or more characters spell their expected line out by
  // hand.
  if (tag.size() < kAreaTagColumns) tag.resize(kAreaTagColumns, ' ');
  for (const char* token : tokens) tag += std::string(token) + " ";
  return tag + "\r\n";
}

struct ListCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
  std::string expected;
};

// Short addresses such as "17" take zone 2 and net 250 from current_net. The cost must not be 0,
// or the build returns false and writes nothing. A case with only a title line still builds and
// yields an empty file.
std::string Build(const std::vector<std::pair<std::string, std::string>>& files) {
  TestState t;
  t.state.current_net = {2, 250};
  t.state.config_buffer.volume_share_cost = 50;
  for (const auto& [name, bytes] : files) t.dir.Write(name, bytes);
  EXPECT_TRUE(BuildAreaReceiverList(t.state));
  return t.dir.Read(kAreaReceiverListFileName);
}

TEST(BuildAreaReceiverList, WritesEveryAreaWithItsReceivers) {
  // Both entries name fakenet 2:900; the builder skips a fakenet it already holds, so 2:900/5
  // becomes point 5 of 2:250/17. When the first boss is unreadable (1E99), nothing is registered
  // for 2:900, and the second entry, 2:250/40, takes over.
  const std::string kPointNet =
      "                << New Translation Entry >>\r\n"
      "2:250/17            2:900     POINTS.LST\r\n"
      "2:250/40            2:900     OTHER.LST\r\n";
  const std::string kTag25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  std::string six_hundred_areas;
  std::string six_hundred_lines;
  // 600 areas, each owned by 2:250/17, show that no area count cuts the file short.
  for (int i = 1; i <= 600; ++i) {
    std::string tag = "AREA" + std::to_string(i);
    six_hundred_areas += tag + "\r\n";
    six_hundred_lines += Line(tag, {"2:250/17.0"});
  }
  // Worked trace of the out-of-range case: echo lists are read before hub files, so FISH comes
  // first. Its owner is 2:0/4 because "1E99" reads as net 0. In BOATS, 1E99 and 2:1D400/3 are
  // passed over and only 17 is kept. The pass-through P also keeps the hub 2:250/20 out.
  const ListCase cases[] = {
      {"echo list named net-node, tags trimmed and upper-cased",
       {{"250-17.ELS", "boats\r\n  fish  \r\n\r\n"}},
       Line("BOATS", {"2:250/17.0"}) + Line("FISH", {"2:250/17.0"})},
      {"echo list named by node alone, a description after the tag",
       {{"17.ELS", "boats  Boats and sailing\r\nfish\r\n"}},
       Line("BOATS", {"2:250/17.0"}) + Line("FISH", {"2:250/17.0"})},
      {"hub line: owner and downlinks",
       {{"250-20.ARE", "Hub 20 areas\r\nC:\\MSG\\BOATS BOATS 250/17 18 2:250/20.1\r\n"}},
       Line("BOATS", {"2:250/20.0", "2:250/17.0", "2:250/18.0", "2:250/20.1"})},
      {"P marks a pass-through area: the owner left out",
       {{"250-20.ARE", "Hub\r\nP BOATS 250/17 18\r\n"}},
       Line("BOATS", {"2:250/17.0", "2:250/18.0"})},
      {"# marks a pass-through area too",
       {{"250-20.ARE", "Hub\r\n#C:\\MSG\\BOATS BOATS 250/17\r\n"}},
       Line("BOATS", {"2:250/17.0"})},
      {"lower-case p is a path",
       {{"250-20.ARE", "Hub\r\np BOATS 250/17\r\n"}},
       Line("BOATS", {"2:250/20.0", "2:250/17.0"})},
      {"a hub downlink is left to its own file, its point is kept",
       {{"250-20.ARE", "Hub\r\nC:\\MSG\\BOATS BOATS 250/30 250/30.2\r\n"},
        {"250-30.ARE", "Hub 30\r\nC:\\MSG\\BOATS BOATS 31\r\n"}},
       Line("BOATS", {"2:250/20.0", "2:250/30.2", "2:250/30.0", "2:250/31.0"})},
      {"a line of only a path and a tag, comments and short lines add nothing",
       {{"250-20.ARE",
         "Hub\r\nC:\\MSG\\BOATS BOATS\r\n; C:\\MSG\\FISH FISH 17\r\n\r\nC:\\X CARS ; 17 18\r\n"
         "C:\\MSG\\TOYS TOYS 17 ; 18\r\n"}},
       Line("TOYS", {"2:250/20.0", "2:250/17.0"})},
      {"the title line is never an area", {{"250-20.ARE", "C:\\MSG\\BOATS BOATS 17\r\n"}}, ""},
      {"a point-net system becomes a point of its boss (first translation wins)",
       {{"POINTNET.DAT", kPointNet}, {"250-20.ARE", "Hub\r\nC:\\MSG\\BOATS BOATS 2:900/5\r\n"}},
       Line("BOATS", {"2:250/20.0", "2:250/17.5"})},
      {"a boss address beyond the number range translates nothing",
       {{"POINTNET.DAT",
         "                << New Translation Entry >>\r\n"
         "2:1E99/17           2:900     POINTS.LST\r\n"
         "2:250/40            2:900     OTHER.LST\r\n"},
        {"250-20.ARE", "Hub\r\nC:\\MSG\\BOATS BOATS 2:900/5\r\n"}},
       Line("BOATS", {"2:250/20.0", "2:250/40.5"})},
      {"one system twice, from two files, is listed once",
       {{"250-17.ELS", "BOATS\r\n"},
        {"250-20.ARE", "Hub\r\nC:\\MSG\\BOATS BOATS 17 250/17.0 2:250/17\r\n"}},
       Line("BOATS", {"2:250/17.0", "2:250/20.0"})},
      {"a hub with an echo list reads by its list, found by address (17.ARE, 250-17.ELS)",
       {{"250-17.ELS", "FISH\r\n"}, {"17.ARE", "Hub\r\nC:\\MSG\\BOATS BOATS 18\r\n"}},
       Line("FISH", {"2:250/17.0"}) + Line("BOATS", {"2:250/18.0"})},
      {"a lower-case hub tag is the echo list's area",
       {{"250-17.ELS", "BOATS\r\n"}, {"250-20.ARE", "Hub\r\nC:\\MSG\\BOATS boats 18\r\n"}},
       Line("BOATS", {"2:250/17.0", "2:250/20.0", "2:250/18.0"})},
      {"flag words are no downlinks",
       {{"250-20.ARE", "Hub\r\nC:\\MSG\\BOATS BOATS -$ -0 17 HOST\r\n"}},
       Line("BOATS", {"2:250/20.0", "2:250/17.0"})},
      {"receivers are whole tokens: 2:250/17.0 is not inside 12:250/17.0",
       {{"250-20.ARE", "Hub\r\nP BOATS 12:250/17 2:250/17\r\n"}},
       Line("BOATS", {"12:250/17.0", "2:250/17.0"})},
      {"one node variable serves the build: .2 is a point of the downlink before it",
       {{"250-20.ARE", "Hub\r\nP BOATS 250/17 .2\r\nP FISH .3\r\n"}},
       Line("BOATS", {"2:250/17.0", "2:250/17.2"}) + Line("FISH", {"2:250/17.3"})},
      {"numbers out of range make no address",
       {{"250-20.ARE", "Hub\r\nP BOATS 1E99 17 2:1D400/3\r\n"}, {"1E99-4.ELS", "FISH\r\n"}},
       Line("FISH", {"2:0/4.0"}) + Line("BOATS", {"2:250/17.0"})},
      {"a tag of 25 characters is written whole and followed by a blank",
       {{"250-17.ELS", kTag25 + "\r\n"}},
       kTag25 + " 2:250/17.0 \r\n"},
      {"a tag of exactly 20 characters gets its blank too",
       {{"250-17.ELS", "ABCDEFGHIJKLMNOPQRST\r\n"}},
       "ABCDEFGHIJKLMNOPQRST 2:250/17.0 \r\n"},
      {"every area is kept: the 600th too", {{"250-17.ELS", six_hundred_areas}}, six_hundred_lines},
  };
  for (const ListCase& c : cases) {
    // Labels any failed expectation with the case's description.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Build(c.files), c.expected);
  }
}

TEST(BuildAreaReceiverList, LeavesTheListAloneWithoutListFilesOrVolumeCost) {
  TestState t;
  t.state.current_net = {2, 250};
  t.dir.Write(kAreaReceiverListFileName, "OLD\r\n");
  t.state.config_buffer.volume_share_cost = 50;
  EXPECT_FALSE(BuildAreaReceiverList(t.state));
  t.dir.Write("250-17.ELS", "BOATS\r\n");
  t.state.config_buffer.volume_share_cost = 0;
  EXPECT_FALSE(BuildAreaReceiverList(t.state));
  EXPECT_EQ(t.dir.Read(kAreaReceiverListFileName), "OLD\r\n");
  t.state.config_buffer.volume_share_cost = 50;
  EXPECT_TRUE(BuildAreaReceiverList(t.state));
  EXPECT_EQ(t.dir.Read(kAreaReceiverListFileName), Line("BOATS", {"2:250/17.0"}));
}

// 250-17.ELS must be read before 250-18.els although it was written second and differs in case. So
// BOATS lists 17 before 18, and FISH, first met in the 18 list, follows.
TEST(BuildAreaReceiverList, FilesAreReadInNameOrderWhateverTheirCase) {
  // Windows-made lists arrive in lower case; areas come in the order they were first met.
  EXPECT_EQ(Build({{"250-18.els", "FISH\r\nBOATS\r\n"}, {"250-17.ELS", "BOATS\r\n"}}),
            Line("BOATS", {"2:250/17.0", "2:250/18.0"}) + Line("FISH", {"2:250/18.0"}));
}

// Worked trace: "\rBOATS\r\x1A" gives the one word BOATS, and the form-feed line gives an empty
// tag that adds nothing. In 1.ARE the tab and CR split "X", "FISH" and "250/5", so owner 2:250/1
// and 2:250/5 receive FISH.
TEST(BuildAreaReceiverList, ControlCharactersSeparateWordsAndNeverReachTheList) {
  // A lone CR inside a tag would break the line of AREAS.NET in two.
  EXPECT_EQ(Build({{"250-17.ELS", "\rBOATS\r\x1A\r\n\x0c\r\n"},
                   {"1.ARE", "first\r\nC:\\MSG\\X\tFISH\r 250/5\r\n"}}),
            Line("BOATS", {"2:250/17.0"}) + Line("FISH", {"2:250/1.0", "2:250/5.0"}));
}

// 1e7f is not below ten million, so it goes through NumberText as 1E+07, and 1.2 is not whole; -1
// and 9999999 are written as plain digits.
TEST(ReceiverToken, NumbersAsPlainNumberText) {
  EXPECT_EQ(ReceiverToken({2, 250, 17, 0}), "2:250/17.0");
  EXPECT_EQ(ReceiverToken({-1, 9999999, 1e7f, 1.2f}), "-1:9999999/1E+07.1.2");
}

// The base name ends at the first dot, so "301-4.X" reads as 301-4. "HUB" has no dash and is no
// number, so the node is 0.
TEST(OwnerOfListFile, NetAndNodeFromTheName) {
  const common::ZoneNet current{2, 250};
  EXPECT_EQ(ReceiverToken(OwnerOfListFile("250-17.ELS", current)), "2:250/17.0");
  EXPECT_EQ(ReceiverToken(OwnerOfListFile("17.ARE", current)), "2:250/17.0");
  EXPECT_EQ(ReceiverToken(OwnerOfListFile("301-4.X.ELS", current)), "2:301/4.0");
  EXPECT_EQ(ReceiverToken(OwnerOfListFile("HUB.ARE", current)), "2:250/0.0");
}

}  // namespace
}  // namespace billing

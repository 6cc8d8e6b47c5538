/*
 * Tests ReadEchomapLines on lines built in memory, with no files or records. At puts a node's text
 * at the start of a depth's band, and Feeds turns short expectations into EchomapFeed lists. Each
 * table-driven case compares the whole feed list, or the skip count and the first skipped line.
 */
#include "billing/echomap/echomap_lines.h"

#include <gtest/gtest.h>

namespace billing {
namespace {

// A line with the node text in the band of depth (1 to 4).
std::string At(int depth, const std::string& node) {
  // Depth 1 gets 2 blanks, so the text starts at column 3. Depth 4 gets 62 blanks, so it starts at
  // column 63. These are the band starts that ReadEchomapLines expects.
  return std::string(static_cast<size_t>(2 + (depth - 1) * 20), ' ') + node;
}

struct Expected {
  int line;
  int node, point, feeder_node, feeder_point;
};

// Expected holds the fields in EchomapFeed's order, so each brace list here reads as line, node,
// point, feeder node, feeder point.
std::vector<EchomapFeed> Feeds(std::initializer_list<Expected> expected) {
  std::vector<EchomapFeed> feeds;
  for (const Expected& e : expected) {
    feeds.push_back({e.line, e.node, e.point, e.feeder_node, e.feeder_point});
  }
  return feeds;
}

TEST(ReadEchomapLines, TheTreeGivesEachNodeItsFeeder) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<EchomapFeed> feeds;
  } cases[] = {
      {"a section line, a hub and two depths",
       {"ECHOMAP NET 250", At(1, "100"), At(1, "101"), At(2, "201")},
       Feeds({{3, 101, 0, 100, 0}, {4, 201, 0, 101, 0}})},
      {"without the section line the first depth-1 node is the hub",
       {At(1, "100"), At(1, "101"), At(2, "201")},
       Feeds({{2, 101, 0, 100, 0}, {3, 201, 0, 101, 0}})},
      {"a second section: the new hub feeds what follows it, depth 2 before it keeps the old",
       {"ECHOMAP NET 250", At(1, "100"), At(1, "101"), "echomap net 250 west", At(2, "202"),
        At(1, "300"), At(2, "203"), At(1, "301")},
       Feeds({{3, 101, 0, 100, 0}, {5, 202, 0, 101, 0}, {7, 203, 0, 300, 0}, {8, 301, 0, 300, 0}})},
      {"depths 3 and 4 follow the last node one depth above",
       {At(1, "1"), At(2, "2"), At(3, "3"), At(4, "4"), At(3, "5"), At(4, "6")},
       Feeds(
           {{2, 2, 0, 1, 0}, {3, 3, 0, 2, 0}, {4, 4, 0, 3, 0}, {5, 5, 0, 2, 0}, {6, 6, 0, 5, 0}})},
      {"a number anywhere in its band, points, comments, short lines",
       {";" + At(1, "999"), At(1, "10"), "  ", "x", At(2, "  12"), At(2, " 7 "), At(1, "12.1"),
        "   ; 1"},
       Feeds({{5, 12, 0, 10, 0}, {6, 7, 0, 10, 0}, {7, 12, 1, 10, 0}})},
  };
  // The feed lists are compared whole, so a missing feed, an extra one or one out of order all
  // fail the case.
  for (const Case& c : cases) {
    EchomapReading reading = ReadEchomapLines(c.lines);
    EXPECT_EQ(reading.feeds, c.feeds) << c.name;
  }
}

TEST(ReadEchomapLines, LinesThatCannotBeReadSafelyAreSkipped) {
  struct Case {
    const char* name;
    std::string line;  // after a hub line 100 and a depth-1 line 101
  } cases[] = {
      {"typed from column 1: its band starts inside the number", "100"},
      {"a section line without its net number", "ECHOMAP NET"},
      {"text after the band", At(1, "101") + " hub"},
      {"text that makes the line depth 2, no number in its band", "  101  hub of the net ab"},
      {"blank band", std::string(22, ' ') + "    x"},
      {"83 characters", std::string(82, ' ') + "1"},
      {"a signed number", At(1, "-5")},
      {"a fraction without a point number", At(1, "12.")},
      {"an orphan: depth 3 with no depth 2 read", At(3, "9")},
  };
  for (const Case& c : cases) {
    EchomapReading reading = ReadEchomapLines({At(1, "100"), At(1, "101"), c.line});
    EXPECT_EQ(reading.feeds, Feeds({{2, 101, 0, 100, 0}})) << c.name;
    EXPECT_EQ(reading.skipped_lines, 1) << c.name;
    EXPECT_EQ(reading.first_skipped_line, 3) << c.name;
  }
  // A lone ";" is a comment and is never counted as skipped. With nothing skipped,
  // first_skipped_line stays 0.
  EchomapReading none = ReadEchomapLines({At(1, "100"), ";", At(1, "5")});
  EXPECT_EQ(none.skipped_lines, 0);
  EXPECT_EQ(none.first_skipped_line, 0);
}

// A section line resets only the hub, not the last node kept at each depth. Depth-3 node 4 is fed
// by node 3, read before the section line. Depth-2 node 5 is fed by node 2, the last depth-1 node.
TEST(ReadEchomapLines, ASectionLineKeepsTheNodesOfEveryDepth) {
  EchomapReading reading = ReadEchomapLines(
      {At(1, "1"), At(1, "2"), At(2, "3"), "ECHOMAP NET 250", At(3, "4"), At(2, "5")});
  EXPECT_EQ(reading.feeds,
            Feeds({{2, 2, 0, 1, 0}, {3, 3, 0, 2, 0}, {5, 4, 0, 3, 0}, {6, 5, 0, 2, 0}}));
}

}  // namespace
}  // namespace billing

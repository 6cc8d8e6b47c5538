#include "billing/compiler/nodelist_number.h"

#include <gtest/gtest.h>

namespace billing {
namespace {

TEST(NextNodelistNumber, AWeekLaterWrappingAfterDay365) {
  EXPECT_EQ(NextNodelistNumber(360), 2);
  EXPECT_EQ(NextNodelistNumber(358), 365);
  EXPECT_EQ(NextNodelistNumber(359), 1);
  EXPECT_EQ(NextNodelistNumber(117), 124);
}

TEST(IsNewerNodelist, AheadByLessThanHalfAYearOnTheCircle) {
  EXPECT_TRUE(IsNewerNodelist(3, 362));
  EXPECT_FALSE(IsNewerNodelist(362, 3));
  EXPECT_TRUE(IsNewerNodelist(207, 200));
  EXPECT_FALSE(IsNewerNodelist(193, 200));
  EXPECT_FALSE(IsNewerNodelist(200, 200));
  EXPECT_TRUE(IsNewerNodelist(182, 365));   // 182 days ahead across the year's end
  EXPECT_FALSE(IsNewerNodelist(183, 365));  // 183 days: behind
}

// The first weeks of a year hold last year's list beside this year's: a list behind the last
// one compiled is never taken, however the directory orders them.
TEST(SearchNodelistNumber, NearestNewerListNeverOneBehind) {
  const NodelistFile k362{"NODELIST.362", 2874365};
  const NodelistFile k003{"NODELIST.003", 2864638};
  struct Case {
    std::vector<NodelistFile> files;
    int last;
    int expected;
  } cases[] = {
      {{k362, k003}, 3, 3},  // 362 is behind 3: the same list again, never 362
      {{k003, k362}, 3, 3},
      {{k362, k003}, 362, 3},  // 3 is ahead of 362
      {{k003, k362}, 362, 3},
      {{k362, k003}, 0, 3},  // nothing compiled yet: the newest
      {{k003, k362}, 0, 3},
      {{{"NODELIST.193", 5000}}, 200, 0},  // only a list behind the last one: none
      {{{"NODELIST.193", 5000}, {"NODELIST.214", 5000}, {"NODELIST.207", 5000}}, 200, 207},
      {{{"NODELIST.351", 5000}, {"NODELIST.003", 5000}}, 350, 351},
      {{{"NODELIST.Z62", 5000}, {"NODELIST.A03", 5000}}, 200, 0},  // archives only
      {{{"NODELIST.362.BAK", 5000}, {"NODELIST.000", 5000}, {"NODELIST", 5000}}, 355, 0},
      {{}, 200, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchNodelistNumber(c.files, c.last).number, c.expected)
        << c.last << " " << (c.files.empty() ? "" : c.files.front().name);
  }
}

// A list of 9 bytes is a download still being written: passed over and named, never taken.
TEST(SearchNodelistNumber, ShortListIsPassedOverAndNamed) {
  NodelistSearch search = SearchNodelistNumber({{"NODELIST.207", 9}, {"NODELIST.200", 5000}}, 200);
  EXPECT_EQ(search.number, 200);
  EXPECT_EQ(search.short_lists, std::vector<std::string>{"NODELIST.207"});
  search = SearchNodelistNumber({{"NODELIST.207", 10}}, 200);
  EXPECT_EQ(search.number, 207);
  EXPECT_TRUE(search.short_lists.empty());
}

}  // namespace
}  // namespace billing

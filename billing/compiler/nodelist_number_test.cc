#include "billing/compiler/nodelist_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace billing {
namespace {

// A stored number is 0 (none compiled) or a whole day number 1 to 366; anything else is damaged,
// never rounded or cut to a day: a number torn by a full disk (129 read as 32.25) would otherwise
// send the next compilation back to an older list.
TEST(StoredNodelistNumber, AWholeDayOfTheYearOrNoneElseDamaged) {
  const float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float stored;
    std::optional<int> number;
  } cases[] = {
      {0.0f, 0},
      {-0.0f, 0},
      {1.0f, 1},
      {129.0f, 129},
      {365.0f, 365},
      {366.0f, 366},
      {32.25f, {}},
      {0.5f, {}},
      {-1.0f, {}},
      {400.0f, {}},
      {367.0f, {}},
      {129.5f, {}},
      {365.99f, {}},
      {1e-30f, {}},
      {kInfinity, {}},
      {-kInfinity, {}},
      {std::numeric_limits<float>::quiet_NaN(), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredNodelistNumber(c.stored), c.number) << c.stored;
  }
}

// The circle has the days of the year the last list was published in: at the turn of 1996/97
// and of 2024/25 a leap year's 366, at the turn of 2025/26 365.
TEST(NodelistYearLength, TheYearOfTheLastListCompiled) {
  struct Case {
    const char* today;
    int last;
    int year_length;
  } cases[] = {
      {"12-27-1996", 362, 366},  // list 362 is today's: 1996
      {"01-03-1997", 362, 366},  // list 362 lies past today: it is last year's
      {"01-01-1997", 366, 366}, {"01-03-1997", 3, 365},   {"12-27-2024", 362, 366},
      {"01-03-2025", 362, 366}, {"01-01-2025", 366, 366}, {"12-26-2025", 360, 365},
      {"01-02-2026", 360, 365}, {"01-02-2026", 366, 366},  // only a leap year has a list 366
      {"03-07-1993", 0, 366},  // nothing compiled: the year before, 1992
      {"03-07-1994", 0, 365},   {"02-29-2024", 60, 366},  {"03-01-2023", 60, 365},
      {"garbled", 362, 365},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NodelistYearLength(c.last, c.today), c.year_length) << c.today << " " << c.last;
  }
}

TEST(NextNodelistNumber, AWeekLaterWrappingAfterTheYearsLastDay) {
  struct Case {
    int last;
    int year_length;
    int next;
  } cases[] = {
      {360, 365, 2}, {358, 365, 365}, {359, 365, 1}, {117, 365, 124},
      {362, 366, 3}, {359, 366, 366}, {360, 366, 1}, {366, 366, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextNodelistNumber(c.last, c.year_length), c.next) << c.last << "/" << c.year_length;
  }
}

TEST(IsNewerNodelist, AheadByLessThanHalfAYearOnTheCircle) {
  struct Case {
    int v;
    int last;
    int year_length;
    bool newer;
  } cases[] = {
      {3, 362, 365, true},    {362, 3, 365, false},  {207, 200, 365, true}, {193, 200, 365, false},
      {200, 200, 365, false}, {182, 365, 365, true},  // 182 days ahead across the year's end
      {183, 365, 365, false},                         // 183 days: behind
      {1, 366, 366, true},                            // the daily list after the leap day's list
      {366, 1, 366, false},   {3, 362, 366, true},   {366, 365, 366, true}, {181, 365, 366, true},
      {182, 365, 366, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerNodelist(c.v, c.last, c.year_length), c.newer)
        << c.v << " after " << c.last << " in " << c.year_length;
  }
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
    EXPECT_EQ(SearchNodelistNumber(c.files, c.last, 365).number, c.expected)
        << c.last << " " << (c.files.empty() ? "" : c.files.front().name);
  }
}

// Daily lists at the turn of a year: after list 366 of a leap year the next is 001, never 366
// again; after a year of 365 days 001 follows 365.
TEST(SearchNodelistNumber, DailyListsAcrossTheYearsEnd) {
  const std::vector<NodelistFile> leap_turn = {
      {"NODELIST.365", 5000}, {"NODELIST.366", 5000}, {"NODELIST.001", 5000}};
  EXPECT_EQ(SearchNodelistNumber(leap_turn, 366, 366).number, 1);
  EXPECT_EQ(SearchNodelistNumber(leap_turn, 365, 366).number, 366);
  EXPECT_EQ(SearchNodelistNumber(leap_turn, 0, 366).number, 1);
  const std::vector<NodelistFile> common_turn = {
      {"NODELIST.364", 5000}, {"NODELIST.365", 5000}, {"NODELIST.001", 5000}};
  EXPECT_EQ(SearchNodelistNumber(common_turn, 365, 365).number, 1);
  EXPECT_EQ(SearchNodelistNumber(common_turn, 364, 365).number, 365);
}

// A list of 9 bytes is a download still being written: passed over and named, never taken.
TEST(SearchNodelistNumber, ShortListIsPassedOverAndNamed) {
  NodelistSearch search =
      SearchNodelistNumber({{"NODELIST.207", 9}, {"NODELIST.200", 5000}}, 200, 365);
  EXPECT_EQ(search.number, 200);
  EXPECT_EQ(search.short_lists, std::vector<std::string>{"NODELIST.207"});
  search = SearchNodelistNumber({{"NODELIST.207", 10}}, 200, 365);
  EXPECT_EQ(search.number, 207);
  EXPECT_TRUE(search.short_lists.empty());
}

}  // namespace
}  // namespace billing

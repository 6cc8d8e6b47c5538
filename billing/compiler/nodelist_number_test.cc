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

// The names come in the order the directory gives them; the rules decide which one is taken.
TEST(SearchNodelistNumber, TakesTheFirstNameAfterTheLastOrAfterTheTurnOfTheYear) {
  struct Case {
    std::vector<std::string> names;
    int last;
    int expected;
  } cases[] = {
      {{"NODELIST.003", "NODELIST.351"}, 350, 3},    // below 100 after 340: the new year's list
      {{"NODELIST.351", "NODELIST.003"}, 350, 351},  // after the last one
      {{"NODELIST.193"}, 200, 193},                  // nothing qualifies: the last value seen
      {{"NODELIST.193", "NODELIST.150"}, 200, 150},
      {{"NODELIST.Z62", "NODELIST.A03"}, 200, 200},  // archives only: the last number stays
      {{"NODELIST.Z62", "NODELIST.003", "NODELIST.362"}, 0, 3},  // nothing compiled yet
      {{"NODELIST.ZIP", "NODELIST"}, 0, 0},                      // no extension counts as 0
      {{"NODELIST.000"}, 120, 120},  // a value of 0 falls back to the last number
      {{"nodelist.362.bak", "nodelist.362"}, 355, 362},
      {{}, 200, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchNodelistNumber(c.names, c.last), c.expected)
        << c.last << " " << (c.names.empty() ? "" : c.names.front());
  }
}

}  // namespace
}  // namespace billing

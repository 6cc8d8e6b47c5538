/*
 * Drives PickFromList with scripted keys and reads back the chosen item, the ending key and the
 * screen. The table cases move, scroll and page over SharedList entries filled by Pick. Separate
 * tests cover exit keys, colours, an empty list, entries past 300 and the overload over a vector
 * of lines. Each expected number follows from OpenedOn and MoveBar with a window of page_lines + 1
 * rows.
 */
#include "billing/frame/pick_list.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

// Every table case draws its window at row 5, column 10, twelve columns wide.
constexpr int kTopRow = 5;
constexpr int kColumn = 10;
constexpr int kWidth = 12;

std::string ItemLine(int i) { return "Item " + std::to_string(i); }

// The chosen item and last key come from the call; first_row_item is read back from the screen
// afterwards.
struct Picked {
  int chosen;
  std::string last_key;
  int first_row_item;  // the item shown on the window's first row, 0 for a blank row
};

// Runs the list and reads back where it stood. The script's last key ends the list.
Picked Pick(int count, int page_lines, int start, std::vector<std::string> keys,
            std::string_view exit_keys = "") {
  // Pick fills entries only up to 300, so for a longer count the rows past 300 come out blank.
  TestState t(std::move(keys));
  for (int i = 1; i <= count && i <= 300; ++i) t.state.shared_list[size_t(i)] = ItemLine(i);
  int chosen = PickFromList(t.state, exit_keys, kTopRow, count, kColumn, kWidth, page_lines, start);
  // No keys may be left over: an unused key would mean the list ended earlier than the script
  // intends.
  EXPECT_EQ(t.console.keys_left(), 0u);
  const platform::Screen& screen = t.state.screen;
  std::string first = screen.TextAt(kTopRow, kColumn, kWidth);
  // "Item 17" gives 17; a blank or other text gives 0.
  int first_item = first.starts_with("Item ") ? std::stoi(first.substr(5)) : 0;
  return {chosen, t.state.last_key, first_item};
}

TEST(PickFromList, MovesScrollsAndPages) {
  struct Case {
    const char* what;
    int count, page_lines, start;
    std::vector<std::string> keys;
    int chosen, first_row_item;
  } cases[] = {
      {"four downs stay in the window", 20, 4, 1, {"DOWN", "DOWN", "DOWN", "DOWN", "ENTER"}, 5, 1},
      {"the fifth down scrolls", 20, 4, 1, {"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "ENTER"}, 6, 2},
      {"up at the top does nothing", 20, 4, 1, {"UP", "ENTER"}, 1, 1},
      {"down stops at the last item", 3, 4, 3, {"DOWN", "ENTER"}, 3, 1},
      {"up scrolls back from the first row", 20, 4, 12, {"UP", "UP", "UP", "UP", "ENTER"}, 8, 8},
      {"pagedown from item 1", 20, 4, 1, {"PAGEDOWN", "ENTER"}, 5, 5},
      {"pagedown near the end keeps six items",
       20,
       4,
       1,
       {"PAGEDOWN", "PAGEDOWN", "PAGEDOWN", "PAGEDOWN", "ENTER"},
       15,
       15},
      {"pagedown with the bar on 17 does nothing", 20, 4, 17, {"PAGEDOWN", "ENTER"}, 17, 14},
      {"pagedown on a short list stays on item 1", 5, 4, 1, {"PAGEDOWN", "ENTER"}, 1, 1},
      {"pageup goes back a page", 20, 4, 1, {"PAGEDOWN", "PAGEDOWN", "PAGEUP", "ENTER"}, 5, 5},
      {"pageup at the top does nothing", 20, 4, 1, {"DOWN", "DOWN", "PAGEUP", "ENTER"}, 3, 1},
      {"pageup past the top lands on item 1", 20, 4, 7, {"PAGEUP", "ENTER"}, 1, 1},
      {"home", 20, 4, 1, {"PAGEDOWN", "DOWN", "HOME", "ENTER"}, 1, 1},
      {"end does nothing", 20, 4, 1, {"DOWN", "END", "ENTER"}, 2, 1},
      {"start 12 shows 6 to 13", 20, 7, 12, {"ENTER"}, 12, 6},
      {"viewer: pagedown from 85 shows 95 to 100",
       100,
       13,
       1,
       {"PAGEDOWN", "PAGEDOWN", "PAGEDOWN", "PAGEDOWN", "PAGEDOWN", "PAGEDOWN", "PAGEDOWN",
        "PAGEDOWN", "ENTER"},
       92,
       92},
  };
  // Paging near the end, traced: with count 20, pages land on 5, 9 and 13. The fourth lands on 17,
  // past 20 - 5, so it is held at 15 with the bar on row 1.
  for (const Case& c : cases) {
    Picked picked = Pick(c.count, c.page_lines, c.start, c.keys);
    EXPECT_EQ(picked.chosen, c.chosen) << c.what;
    EXPECT_EQ(picked.last_key, "ENTER") << c.what;
    EXPECT_EQ(picked.first_row_item, c.first_row_item) << c.what;
  }
}

// Start 98 with 13 lines gives top 98 - 13 + 1 = 86 and the bar on row 13. Twelve UPs bring the
// bar to row 1 on item 86, and 86 ≤ 100 - 13, so PAGEDOWN is allowed.
TEST(PickFromList, PagedownNearTheEndOfTheViewerShowsTheLastSix) {
  // Start 98 puts item 86 on the first row; UP moves the bar up to it, and the step from there
  // (86 + 13 = 99) is held at 100 - 5.
  TestState t(
      {"UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "PAGEDOWN", "ESC"});
  for (int i = 1; i <= 100; ++i) t.state.shared_list[size_t(i)] = ItemLine(i);
  // ESC is not a substring of "SKFPE", so it ends the list through the ESC branch and not as an
  // exit key.
  int chosen = PickFromList(t.state, "SKFPE", 6, 100, 1, 79, 13, 98);
  EXPECT_EQ(chosen, 95);
  EXPECT_EQ(t.state.last_key, "ESC");
  EXPECT_EQ(t.state.screen.TextAt(6, 1, 8), "Item 95 ");
  EXPECT_EQ(t.state.screen.TextAt(11, 1, 9), "Item 100 ");
  // The window runs from row 6 to row 6 + 13 = 19. Items 101 on have emptied entries, so rows 12
  // to 19 are blank.
  EXPECT_EQ(t.state.screen.TextAt(12, 1, 79), std::string(79, ' '));
  EXPECT_EQ(t.state.screen.TextAt(19, 1, 79), std::string(79, ' '));
}

// Exit keys match as substrings of exit_keys after upper-casing, so a typed "s" is found as "S".
TEST(PickFromList, ExitKeysEndTheListUpperCased) {
  struct Case {
    std::string exit_keys;
    std::string key;
    const char* last_key;
  } cases[] = {
      {"SKFPE", "s", "S"}, {"SKFPE", "k", "K"}, {"SKFPE", "F", "F"}, {"SKFPE", "p", "P"},
      {"SKFPE", "e", "E"}, {"D", "d", "D"},     {"D", "ESC", "ESC"}, {"", "ESC", "ESC"},
  };
  for (const Case& c : cases) {
    Picked picked = Pick(20, 4, 1, {"DOWN", "DOWN", c.key}, c.exit_keys);
    EXPECT_EQ(picked.last_key, c.last_key) << c.key;
    EXPECT_EQ(picked.chosen, 3) << c.key;  // the highlighted item, ESC included
  }
  // Keys that are not exit keys are ignored.
  Picked other = Pick(20, 4, 1, {"x", "F1", "D", "ENTER"}, "SKFPE");
  EXPECT_EQ(other.last_key, "ENTER");
}

// With only a DOWN in the script, the screen is read while the list waits, with the bar on item 2.
TEST(PickFromList, DrawsTheWindowAndTheBarAndLeavesNoBar) {
  TestState t({"DOWN"});
  for (int i = 1; i <= 3; ++i)
    t.state.shared_list[size_t(i)] = "A line longer than the window " + std::to_string(i);
  t.state.shared_list[4] = "left over";
  testing_support::RunToKeyWait(
      [&] { PickFromList(t.state, "", kTopRow, 3, kColumn, kWidth, 4, 1); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(kTopRow, kColumn, kWidth + 1), "A line longe ");  // cut to the width
  EXPECT_EQ(screen.CellAt(kTopRow, kColumn).background, 1);
  EXPECT_EQ(screen.CellAt(kTopRow + 1, kColumn).background, 4);  // the bar on item 2
  EXPECT_EQ(screen.CellAt(kTopRow + 1, kColumn + kWidth - 1).background, 4);
  EXPECT_EQ(screen.CellAt(kTopRow + 1, kColumn).foreground, 7);
  // Rows after the last item are blank, and their entries emptied.
  EXPECT_EQ(screen.TextAt(kTopRow + 3, kColumn, kWidth), std::string(kWidth, ' '));
  EXPECT_EQ(t.state.shared_list[4], "");

  TestState done({"DOWN", "ENTER"});
  done.state.shared_list[1] = "one";
  done.state.shared_list[2] = "two";
  // After ENTER the bar row is redrawn in background 1, so none of the five rows keeps the bar
  // colour.
  PickFromList(done.state, "", kTopRow, 2, kColumn, kWidth, 4, 1);
  for (int row = kTopRow; row <= kTopRow + 4; ++row) {
    EXPECT_EQ(done.state.screen.CellAt(row, kColumn).background, 1) << row;
  }
}

TEST(PickFromList, EnterOnAnEmptyListPicksNothing) {
  TestState t({"DOWN", "ENTER"});
  t.state.shared_list[1] = "stale";
  // Count 0 empties entries 1 to 4, so "stale" never shows. DOWN cannot move past item 0, and "D"
  // does not contain "DOWN".
  int chosen = PickFromList(t.state, "D", kTopRow, 0, kColumn, kWidth, 4, 1);
  EXPECT_EQ(t.state.last_key, "ESC");
  EXPECT_EQ(chosen, 1);
  for (int row = kTopRow; row <= kTopRow + 4; ++row) {
    EXPECT_EQ(t.state.screen.TextAt(row, kColumn, kWidth), std::string(kWidth, ' ')) << row;
  }
}

// Count 310 is not below the last entry, so nothing is emptied; items past 300 are blank only
// because the lookup returns nothing for them.
TEST(PickFromList, ItemsAbove300ShowBlank) {
  TestState t({"END"});
  for (int i = 1; i <= 300; ++i) t.state.shared_list[size_t(i)] = ItemLine(i);
  testing_support::RunToKeyWait(
      [&] { PickFromList(t.state, "", kTopRow, 310, kColumn, kWidth, 13, 305); });
  // Start 305 puts item 293 on the first row; rows for items 301 on are blank, the bar too.
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(kTopRow, kColumn, 8), "Item 293");
  EXPECT_EQ(screen.TextAt(kTopRow + 7, kColumn, 8), "Item 300");
  EXPECT_EQ(screen.TextAt(kTopRow + 8, kColumn, kWidth), std::string(kWidth, ' '));
  EXPECT_EQ(screen.TextAt(kTopRow + 12, kColumn, kWidth), std::string(kWidth, ' '));
  EXPECT_EQ(screen.CellAt(kTopRow + 12, kColumn).background, 4);
}

// Pages go 1, 14, 27, and so on. The 56th would reach 729, past 729 - 5, so it is held at 724;
// later pages fail 724 ≤ 716. Five DOWNs then reach 729, and the rest stop at the count.
TEST(PickFromListOfLines, ReachesTheLastOfAListLongerThanSharedList) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 729; ++i) lines.push_back(ItemLine(i));
  const std::vector<std::string> before = lines;
  // 2:5020 lists 729 nodes: paging runs to the last six lines, DOWN to the last.
  std::vector<std::string> keys(60, "PAGEDOWN");
  for (int i = 0; i < 8; ++i) keys.push_back("DOWN");
  keys.push_back("ENTER");
  TestState t(keys);
  t.state.shared_list[1] = "shared";
  int chosen = PickFromList(t.state, lines, "", kTopRow, kColumn, kWidth, 13, 1);
  EXPECT_EQ(chosen, 729);
  EXPECT_EQ(t.state.last_key, "ENTER");
  EXPECT_EQ(t.state.screen.TextAt(kTopRow, kColumn, kWidth), "Item 724    ");
  EXPECT_EQ(t.state.screen.TextAt(kTopRow + 5, kColumn, kWidth), "Item 729    ");
  EXPECT_EQ(t.state.screen.TextAt(kTopRow + 6, kColumn, kWidth), std::string(kWidth, ' '));
  // The lines overload reads neither from nor into SharedList, and it never changes lines.
  EXPECT_EQ(lines, before);
  EXPECT_EQ(t.state.shared_list[1], "shared");
}

TEST(PickFromListOfLines, StartsOnALineAndEndsOnExitKeys) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 400; ++i) lines.push_back(ItemLine(i));
  TestState t({"UP", "F2"});
  int chosen = PickFromList(t.state, lines, "F2", kTopRow, kColumn, kWidth, 4, 350);
  EXPECT_EQ(chosen, 349);
  EXPECT_EQ(t.state.last_key, "F2");
  EXPECT_EQ(t.state.screen.TextAt(kTopRow, kColumn, 8), "Item 347");

  TestState empty({"ENTER"});
  // An empty vector gives count 0, so ENTER is turned into ESC just as for SharedList.
  PickFromList(empty.state, std::vector<std::string>{}, "", kTopRow, kColumn, kWidth, 4, 1);
  EXPECT_EQ(empty.state.last_key, "ESC");
}

}  // namespace
}  // namespace billing

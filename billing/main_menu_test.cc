/*
 * Drives MainMenu with scripted keys held by TestState and checks the screen it leaves.
 * RunToKeyWait lets a test read the screen while the menu is still open, waiting for a key the
 * script no longer has. Tests that end on the exit screen call MainMenu directly, since it
 * returns. HighlightedRow finds the selection by its background of 4.
 */
#include "billing/main_menu.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "common/records/menu_page.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

// The row of the highlighted item (15 on 4), or 0.
int HighlightedRow(const platform::Screen& screen) {
  // Column 30 lies inside every item's text, and rows 8 to 20 hold the thirteen items.
  for (int row = 8; row <= 20; ++row) {
    if (screen.CellAt(row, 30).background == 4) return row;
  }
  return 0;
}

TEST(MainMenu, DrawsTheBoxItemsAndHotkeys) {
  TestState t;  // no key: the menu stays on screen when the script runs out
  testing_support::RunToKeyWait([&] { MainMenu(t.state); });
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.TextAt(5, 34, 12), "Menu Options");
  EXPECT_EQ(screen.CharAt(6, 22), 0xC3);
  EXPECT_EQ(screen.CharAt(6, 23), 0xC4);
  EXPECT_EQ(screen.CharAt(6, 58), 0xB4);
  EXPECT_EQ(screen.TextAt(8, 25, 31), " Bank Account Balance Report   ");
  EXPECT_EQ(screen.TextAt(20, 25, 31), " Exit Program                  ");
  EXPECT_EQ(HighlightedRow(screen), 8);
  EXPECT_EQ(screen.CellAt(8, 26).foreground, 15);
  // Hotkeys of the other items in 15 on 1; items 7 and 13 in lower case at column 27.
  EXPECT_EQ(screen.CharAt(14, 27), 'm');
  EXPECT_EQ(screen.CellAt(14, 27).foreground, 15);
  EXPECT_EQ(screen.CellAt(14, 28).foreground, 7);
  EXPECT_EQ(screen.CharAt(20, 27), 'x');
  // Item 2's hotkey at column 26 is bright, while the letter after it stays 7.
  EXPECT_EQ(screen.CellAt(9, 26).foreground, 15);
  EXPECT_EQ(screen.CellAt(9, 27).foreground, 7);
  // Row 25 is the status line, showing item 1's text.
  EXPECT_EQ(screen.TextAt(25, 27, 26), "Examine net's bank account");
  EXPECT_EQ(screen.TextAt(2, 27, 21), "Current Default Net: ");
}

TEST(MainMenu, NavigationWrapsAround) {
  // UP from item 1 wraps to item 13, END jumps there, and DOWN from item 13 wraps to item 1. In
  // the last case a digit, a function key, PAGEDOWN and a letter with no item all leave the
  // highlight on item 2.
  struct Case {
    std::vector<std::string> keys;
    int row;
    const char* status;
  } cases[] = {
      {{"UP"}, 20, "QUIT TALLYMAN: Exit to DOS or alternate environment"},
      {{"END"}, 20, nullptr},
      {{"END", "DOWN"}, 8, nullptr},
      {{"DOWN", "DOWN", "HOME"}, 8, nullptr},
      {{"DOWN", "1", "F1", "PAGEDOWN", "q"}, 9, "Force cost-calculation to occour for this net"},
  };
  for (const Case& c : cases) {
    TestState t(c.keys);
    testing_support::RunToKeyWait([&] { MainMenu(t.state); });
    EXPECT_EQ(HighlightedRow(t.state.screen), c.row);
    if (c.status != nullptr) {
      EXPECT_NE(t.state.screen.RowText(25).find(c.status), std::string::npos);
    }
  }
}

TEST(MainMenu, HotkeyInEitherCaseRunsTheItemAndKeepsItsHighlight) {
  // ESC leaves the node entry screen at once, back to the menu.
  TestState t({"e", "ESC"});
  // The installed menu file is put into the test's data directory before the node entry screen
  // runs.
  t.dir.Write(common::kMenuFileName, testing_support::ReadFileBytes(TALLYMAN_MENU_FILE));
  testing_support::RunToKeyWait([&] { MainMenu(t.state); });
  // Row 11 is item 4, whose hotkey is E.
  EXPECT_EQ(HighlightedRow(t.state.screen), 11);
  EXPECT_NE(t.state.screen.RowText(25).find("Edit a node entry"), std::string::npos);
}

TEST(MainMenu, EscXAndEnterOnExitEndOnTheExitScreen) {
  // UP then ENTER reaches Exit Program, and ENTER stands for its X.
  for (std::vector<std::string> keys :
       {std::vector<std::string>{"ESC"}, {"X"}, {"x"}, {"UP", "ENTER"}}) {
    TestState t(keys);
    MainMenu(t.state);
    const platform::Screen& screen = t.state.screen;
    EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
    EXPECT_EQ(screen.CellAt(1, 1).foreground, 11);
    EXPECT_EQ(screen.CellAt(1, 80).background, 4);
    EXPECT_EQ(screen.CellAt(2, 1).background, 0);
    // A blank row 10 shows that the menu box is gone.
    EXPECT_EQ(screen.RowText(10), std::string(80, ' '));
  }
}

TEST(MainMenu, UnattendedRunShowsOnlyTheExitScreen) {
  // NODELIST on the command line makes the run unattended, so no key is read.
  TestState t({}, "NODELIST");
  MainMenu(t.state);
  EXPECT_EQ(t.state.screen.CellAt(1, 1).background, 4);
}

// The first picture of the menu: no default net set up yet, item 1 highlighted, every other
// hotkey bright.
TEST(MainMenu, MatchesItsGoldenScreen) {
  TestState t;
  EXPECT_TRUE(testing_support::RunToKeyWait([&] { MainMenu(t.state); }));
  testing_support::ExpectScreenGolden(t.state.screen, "billing/testdata/main_menu",
                                      testing_support::GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing

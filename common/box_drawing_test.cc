/*
 * Checks DrawBox's frame characters, blank interior, colours, shadow extent and restored colours,
 * and the menu-file error screen's layout, by reading cells back from a Screen.
 */
#include "common/box_drawing.h"

#include <gtest/gtest.h>

namespace common {
namespace {

using platform::Screen;

TEST(DrawBox, FrameInsideAndShadow) {
  Screen screen;
  screen.Color(7, 1);
  screen.Cls();
  // Column 24 on row 23 is the first cell of the bottom shadow of a box with left 22 and bottom
  // 22.
  screen.Locate(23, 24);
  screen.Print("X");  // a character under the shadow stays, only darkened
  DrawBox(screen, 4, 22, 22, 58, 15, 1);

  EXPECT_EQ(screen.CharAt(4, 22), 0xDA);
  EXPECT_EQ(screen.CharAt(4, 40), 0xC4);
  EXPECT_EQ(screen.CharAt(4, 58), 0xBF);
  EXPECT_EQ(screen.CharAt(22, 22), 0xC0);
  EXPECT_EQ(screen.CharAt(22, 58), 0xD9);
  EXPECT_EQ(screen.CharAt(10, 22), 0xB3);
  EXPECT_EQ(screen.CharAt(10, 58), 0xB3);
  EXPECT_EQ(screen.TextAt(5, 23, 35), std::string(35, ' '));
  EXPECT_EQ(screen.TextAt(21, 23, 35), std::string(35, ' '));
  EXPECT_EQ(screen.CellAt(10, 40).foreground, 15);
  EXPECT_EQ(screen.CellAt(10, 40).background, 1);

  // A cell counts as shadow only by its colours, 8 on 0.
  auto is_shadow = [&](int row, int column) {
    const platform::Cell& cell = screen.CellAt(row, column);
    return cell.foreground == 8 && cell.background == 0;
  };
  // Rows 5 to 22 are top + 1 to bottom, each shadowed in columns right + 1 and right + 2.
  for (int row = 5; row <= 22; ++row) {
    EXPECT_TRUE(is_shadow(row, 59) && is_shadow(row, 60)) << row;
  }
  EXPECT_FALSE(is_shadow(4, 59));  // the top row has no shadow
  // Column 23 is left + 1, just before the bottom shadow starts.
  EXPECT_FALSE(is_shadow(23, 23));
  for (int column = 24; column <= 60; ++column) EXPECT_TRUE(is_shadow(23, column)) << column;
  EXPECT_FALSE(is_shadow(23, 61));
  EXPECT_EQ(screen.CharAt(23, 24), 'X');
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 1);
}

TEST(DrawBox, TwoRowBoxHasNoSideRows) {
  Screen screen;
  // With top 10 and bottom 11 no side rows exist; (11, 21) comes from the bottom row's right
  // shadow, (12, 12) is left + 2 on the row below, and the top row (10, 21) stays unshadowed.
  DrawBox(screen, 10, 10, 11, 20, 15, 4);
  EXPECT_EQ(screen.CharAt(10, 10), 0xDA);
  EXPECT_EQ(screen.CharAt(11, 10), 0xC0);
  EXPECT_EQ(screen.CellAt(11, 21).foreground, 8);
  EXPECT_EQ(screen.CellAt(12, 12).foreground, 8);
  EXPECT_NE(screen.CellAt(10, 21).foreground, 8);
}

TEST(DrawBox, EmptyFrameTextsReceiveTheDefaults) {
  Screen screen;
  BoxFrame frame;
  DrawBox(screen, 2, 2, 5, 10, 15, 1, frame);
  EXPECT_EQ(frame.top_chars, "\xDA\xC4\xBF");
  EXPECT_EQ(frame.bottom_chars, "\xC0\xC4\xD9");
  EXPECT_EQ(frame.side_char, "\xB3");
}

TEST(DrawMenuFileError, GreyBarAndMessage) {
  Screen screen;
  DrawMenuFileError(screen);
  // The 21-character title starts at column 28.
  EXPECT_EQ(screen.TextAt(1, 28, 21), "** MENU FILE ERROR **");
  EXPECT_EQ(screen.CellAt(1, 1).background, 7);
  EXPECT_EQ(screen.CellAt(1, 80).foreground, 0);
  EXPECT_EQ(screen.RowText(2), std::string(80, ' '));
  EXPECT_EQ(screen.TextAt(3, 1, 75),
            "Cannot find TALLYMAN.MNU or the file is corrupt.  Please remedy the problem");
  EXPECT_EQ(screen.TextAt(4, 1, 23), "and re-run the program.");
  EXPECT_EQ(screen.CellAt(3, 1).foreground, 7);
  EXPECT_EQ(screen.CellAt(3, 1).background, 0);
}

}  // namespace
}  // namespace common

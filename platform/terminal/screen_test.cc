/*
 * Drives Screen only through its public calls: wrapping, the scrolling line end, sticky and
 * rejected colours, cursor clamping, clearing, page copies, read-back range checks and the Dump
 * format. Several tests first stamp "rowN" at the start of each row with NumberRows, so a scroll
 * or an overwrite shows up as shifted or mixed text.
 */
#include "platform/terminal/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/failure.h"

namespace platform {
namespace {

std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// Writes the row number as text at the start of every row, so a scroll shows up as a shift.
void NumberRows(Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.Locate(row, 1);
    screen.Print("row" + std::to_string(row));
  }
}

// "abcd" at 24,79 puts a and b in columns 79-80, then wraps. c and d overwrite the "ro" of
// "row25", giving "cdw25", with the cursor at 25,3.
TEST(ScreenPrint, WrapsAfterColumn80WithoutScrolling) {
  Screen screen;
  NumberRows(screen);
  screen.Locate(24, 79);
  screen.Print("abcd");
  EXPECT_EQ(screen.TextAt(24, 79, 2), "ab");
  EXPECT_EQ(screen.TextAt(25, 1, 5), "cdw25");
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 3);

  // On row 25 the wrap stays on the row: x and y fill columns 79-80, and z overwrites column 1,
  // giving "zd" with the cursor at 25,2.
  screen.Locate(25, 79);
  screen.Print("xyz");
  EXPECT_EQ(screen.TextAt(25, 79, 2), "xy");
  EXPECT_EQ(screen.TextAt(25, 1, 2), "zd") << "the wrap on row 25 stays on row 25";
  EXPECT_EQ(screen.TextAt(1, 1, 4), "row1") << "nothing scrolled";
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 2);
}

// The first PrintLine goes from row 24 to 25 without scrolling. The second one writes "last" over
// "row2" of "row25", giving "last5", and then scrolls. That text moves to row 24, and the old row
// 24 ("row24" with x in column 10) moves to row 23.
TEST(ScreenPrintLine, ScrollsOnlyFromTheLastRow) {
  Screen screen;
  NumberRows(screen);
  screen.Locate(24, 10);
  screen.PrintLine("x");
  EXPECT_EQ(screen.TextAt(1, 1, 4), "row1");
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);

  screen.Color(2, 3);
  screen.PrintLine("last");
  EXPECT_EQ(screen.TextAt(1, 1, 4), "row2");
  EXPECT_EQ(screen.TextAt(23, 1, 11), "row24    x ");
  EXPECT_EQ(screen.RowText(24), "last5" + Blanks(75)) << "written over row 25's text";
  EXPECT_EQ(screen.RowText(25), Blanks(80));
  EXPECT_EQ(screen.CellAt(25, 80), (Cell{' ', 2, 3, false})) << "new row in current colours";
  EXPECT_EQ(screen.CellAt(1, 1), (Cell{'r', 7, 0, false})) << "old cells keep their colours";
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
}

// Color(20) is red (4) blinking, and Color(15) keeps background 1. Background 9 is stored as given
// but drawn as 1.
TEST(ScreenColor, IsStickyAndForegroundAloneKeepsBackground) {
  Screen screen;
  screen.Color(14, 1);
  screen.Print("a");
  screen.Color(20);  // red, blinking
  screen.Print("b");
  screen.Color(15);
  screen.Print("c");
  screen.Color(0, 9);
  screen.Print("d");
  EXPECT_EQ(screen.CellAt(1, 1), (Cell{'a', 14, 1, false}));
  EXPECT_EQ(screen.CellAt(1, 2), (Cell{'b', 4, 1, true}));
  EXPECT_EQ(screen.CellAt(1, 3), (Cell{'c', 15, 1, false}));
  EXPECT_EQ(screen.CellAt(1, 4), (Cell{'d', 0, 1, false})) << "background 9 shows as 1";
  EXPECT_EQ(screen.foreground(), 0);
  EXPECT_EQ(screen.background(), 9);

  screen.Color(31);
  EXPECT_EQ(screen.foreground(), 31) << "kept as given, blink included";
}

// Each case starts from 3 on 4, so it checks that a rejected call changes neither colour.
TEST(ScreenColor, RejectsColoursOutsideTheTextMode) {
  const struct { int foreground, background; } cases[] = {{-1, 0}, {32, 0}, {7, -1}, {7, 16}};
  for (const auto& c : cases) {
    Screen screen;
    screen.Color(3, 4);
    try {
      screen.Color(c.foreground, c.background);
      ADD_FAILURE() << c.foreground << " on " << c.background << " was accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kIllegalFunctionCall);
    }
    EXPECT_EQ(screen.foreground(), 3);
    EXPECT_EQ(screen.background(), 4);
  }
}

TEST(ScreenLocate, ClampsToTheScreen) {
  const struct {
    int row, column, want_row, want_column;
  } cases[] = {
      {1, 1, 1, 1},    {25, 80, 25, 80},  {0, 0, 1, 1},    {26, 81, 25, 80},
      {-5, 40, 1, 40}, {12, 200, 12, 80}, {99, -3, 25, 1},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.Locate(c.row, c.column);
    EXPECT_EQ(screen.row(), c.want_row) << c.row << "," << c.column;
    EXPECT_EQ(screen.column(), c.want_column) << c.row << "," << c.column;
  }
}

// Page 0 is copied to page 1 first so the test can show that Cls leaves other pages alone.
TEST(ScreenCls, BlanksPageZeroInCurrentColoursAndHomes) {
  Screen screen;
  screen.Locate(10, 10);
  screen.Print("text");
  screen.CopyPage(0, 1);
  screen.Color(15, 1);
  screen.Cls();
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  for (int row : {1, 10, 25}) {
    for (int column : {1, 10, 80}) {
      EXPECT_EQ(screen.CellAt(row, column), (Cell{' ', 15, 1, false})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.TextAt(10, 10, 4, 1), "text") << "other pages are untouched";
}

// Uses CopyPage as a save and restore. Printing three cells from 5,20 leaves the cursor at 5,23,
// and Cls homes it. Because pages carry no cursor, the test sets it back by hand before comparing
// the Dump, which starts with the cursor line. Restored cells keep 15 on 4 although the current
// colour is then 7 on 0.
TEST(ScreenCopyPage, SavesAndRestoresCellsAndColours) {
  Screen screen;
  screen.Color(15, 4);
  screen.Locate(5, 20);
  screen.Print("\xDA\xC4\xBF");
  const std::string before = screen.Dump();
  screen.CopyPage(0, 3);
  screen.Color(7, 0);
  screen.Cls();
  EXPECT_EQ(screen.CellAt(5, 21, 3), (Cell{0xC4, 15, 4, false}));
  screen.Locate(5, 23);  // the cursor is not part of a page
  screen.CopyPage(3, 0);
  EXPECT_EQ(screen.Dump(), before);
  EXPECT_EQ(screen.CellAt(5, 22), (Cell{0xBF, 15, 4, false}));
  EXPECT_THROW(screen.CopyPage(0, 4), Failure);
  EXPECT_THROW(screen.CopyPage(-1, 0), Failure);
}

// "abcde" fills columns 76-80 exactly, so the clamped TextAt from column 78 returns three
// characters.
TEST(ScreenReadBack, ClampsTextToTheRowAndRejectsCellsOffTheScreen) {
  Screen screen;
  screen.Locate(3, 76);
  screen.Print("abcde");
  EXPECT_EQ(screen.TextAt(3, 78, 10), "cde");
  EXPECT_EQ(screen.TextAt(3, 76, 0), "");
  EXPECT_EQ(screen.CharAt(3, 80), 'e');
  EXPECT_EQ(screen.RowText(3), Blanks(75) + "abcde");
  EXPECT_EQ(screen.RowText(3, 2), Blanks(80));
  EXPECT_THROW(screen.CellAt(0, 1), Failure);
  EXPECT_THROW(screen.CellAt(26, 1), Failure);
  EXPECT_THROW(screen.CellAt(1, 81), Failure);
  EXPECT_THROW(screen.CellAt(1, 1, 4), Failure);
}

// The test expects code page 437 box bytes and 0x01 as their UTF-8 glyphs, and the NUL byte as a
// blank. "end" from 25,79 wraps its d to column 1 of the same row. Rows 1-9 are zero-padded.
TEST(ScreenDump, GivesCursorThenNumberedRowsOfGlyphs) {
  Screen screen;
  screen.Locate(1, 1);
  screen.Print("\xDA\xC4\xC4\xBF");
  screen.Locate(2, 1);
  screen.Print(std::string("\xB3\x01", 2) + std::string(1, '\0') + "\xB3");
  screen.Locate(25, 79);
  screen.Print("end");
  screen.Locate(2, 5);

  std::string want = "cursor 2 5\n";
  want += "01|┌──┐" + Blanks(76) + "|\n";
  want += "02|│☺ │" + Blanks(76) + "|\n";
  for (int row = 3; row <= 9; ++row) want += "0" + std::to_string(row) + "|" + Blanks(80) + "|\n";
  for (int row = 10; row <= 24; ++row) want += std::to_string(row) + "|" + Blanks(80) + "|\n";
  want += "25|d" + Blanks(77) + "en|\n";
  EXPECT_EQ(screen.Dump(), want);
}

}  // namespace
}  // namespace platform

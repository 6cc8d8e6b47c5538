// The screen model. Writing follows the PC's text mode as the programs knew it, except that a
// write running off the last row stays there instead of scrolling.
#include "platform/terminal/screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/files/failure.h"
#include "platform/terminal/code_page_437.h"

namespace platform {
namespace {

// Cells are row-major with both coordinates counted from 1: row 2, column 3 is (1*80)+2 = 82. The
// arguments must already be in range, either clamped by Locate or checked by CheckPosition.
size_t CellIndex(int row, int column) {
  return static_cast<size_t>((row - 1) * Screen::kColumns + (column - 1));
}

// Out-of-range arguments were "Illegal function call" on the PC; a program bug shows up the same
// way here instead of touching memory outside a page.
void CheckPosition(int row, int column, int page) {
  if (row < 1 || row > Screen::kRows || column < 1 || column > Screen::kColumns || page < 0 ||
      page >= Screen::kPages) {
    throw Failure(kIllegalFunctionCall, "screen position " + std::to_string(row) + "," +
                                            std::to_string(column) + " on page " +
                                            std::to_string(page));
  }
}

// Uses a cell that is always in range, so only the page can fail.
void CheckPage(int page) { CheckPosition(1, 1, page); }

}  // namespace

// All four pages start as default cells: a space, grey (7) on black (0), not blinking.
Screen::Screen() {
  for (Page& page : pages_) page.fill(Cell{});
}

void Screen::Color(int foreground) { Color(foreground, background_); }

void Screen::Color(int foreground, int background) {
  // Both values are checked before either is stored, so a rejected call leaves the earlier colours
  // in place. A background of 8-15 passes here and is reduced only when a cell is made.
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw Failure(kIllegalFunctionCall,
                  "colour " + std::to_string(foreground) + " on " + std::to_string(background));
  }
  foreground_ = foreground;
  background_ = background;
}

// Clamps rather than throwing, unlike the read-back methods.
void Screen::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::PrintAt(int row, int column, std::string_view text) {
  Locate(row, column);
  Print(text);
}

// A negative count blanks nothing. The blanks go through Print, so they wrap exactly as text
// would.
void Screen::BlankAt(int row, int column, int count) {
  Locate(row, column);
  Print(std::string(static_cast<size_t>(count > 0 ? count : 0), ' '));
}

// Writes only to page 0. Past column 80 the cursor goes to column 1 of the next row; on row 25 the
// row stays, so the rest of the text overwrites row 25 from column 1.
void Screen::Print(std::string_view text) {
  for (char byte : text) {
    pages_[0][CellIndex(row_, column_)] = CurrentCell(static_cast<uint8_t>(byte));
    if (++column_ > kColumns) {
      column_ = 1;
      if (row_ < kRows) ++row_;
    }
  }
}

// The line end comes after any wrap. For example, 80 characters printed from 5,1 wrap the cursor
// to 6,1, and the line end then moves it to 7,1, leaving row 6 untouched.
void Screen::PrintLine(std::string_view text) {
  Print(text);
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
  } else {
    ScrollUp();
  }
}

// Pages 1-3 keep their cells.
void Screen::Cls() {
  pages_[0].fill(CurrentCell(' '));
  row_ = 1;
  column_ = 1;
}

const Cell& Screen::CellAt(int row, int column, int page) const {
  CheckPosition(row, column, page);
  return pages_[static_cast<size_t>(page)][CellIndex(row, column)];
}

uint8_t Screen::CharAt(int row, int column, int page) const {
  return CellAt(row, column, page).character;
}

// The end is clamped just past column 80. For column 78 and count 10, end is min(88, 81) = 81, so
// columns 78-80 give three characters. A negative count gives an empty string.
std::string Screen::TextAt(int row, int column, int count, int page) const {
  CheckPosition(row, column, page);
  const int end = std::min(column + std::max(count, 0), kColumns + 1);
  std::string text;
  for (int c = column; c < end; ++c) {
    text += static_cast<char>(CharAt(row, c, page));
  }
  return text;
}

std::string Screen::RowText(int row, int page) const { return TextAt(row, 1, kColumns, page); }

// Copies every cell with its colours; the cursor and the current colours are not part of a page.
void Screen::CopyPage(int from_page, int to_page) {
  CheckPage(from_page);
  CheckPage(to_page);
  pages_[static_cast<size_t>(to_page)] = pages_[static_cast<size_t>(from_page)];
}

// The cursor line always shows the single cursor, whatever page is dumped. "%02d" needs three
// bytes of the four-byte buffer, for example "25" plus its terminator.
std::string Screen::Dump(int page) const {
  CheckPage(page);
  std::string out = "cursor " + std::to_string(row_) + " " + std::to_string(column_) + "\n";
  for (int row = 1; row <= kRows; ++row) {
    char number[4];
    std::snprintf(number, sizeof number, "%02d", row);
    out += number;
    out += '|';
    out += Utf8FromCp437(RowText(row, page));
    out += "|\n";
  }
  return out;
}

// For example, foreground 20 becomes 20&15 = 4 with blink set, and background 9 becomes 9&7 = 1.
Cell Screen::CurrentCell(uint8_t character) const {
  return Cell{character, static_cast<uint8_t>(foreground_ & 15),
              static_cast<uint8_t>(background_ & 7), foreground_ >= 16};
}

// Moves rows 2-25 up one row. std::copy is safe for this overlap because the destination starts
// before the source. The freed bottom row is blanked in the current colours.
void Screen::ScrollUp() {
  Page& page = pages_[0];
  std::copy(page.begin() + kColumns, page.end(), page.begin());
  std::fill(page.end() - kColumns, page.end(), CurrentCell(' '));
}

}  // namespace platform

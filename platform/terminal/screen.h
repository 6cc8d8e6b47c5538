// The text screen as the programs see it: 4 pages of 25 x 80 code page 437 cells with
// attributes, a sticky colour state and a cursor. Features draw here; only a console turns
// page 0 into terminal output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class CursorShape { kUnderline, kBlock };

struct Cell {
  uint8_t character = ' ';
  uint8_t foreground = 7;  // 0-15; blink is kept apart
  uint8_t background = 0;  // 0-7
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kPages = 4;

  Screen();

  // Colours are sticky: a foreground of 16-31 is 0-15 blinking; Color(fg) keeps the background.
  // A background of 8-15 shows as 0-7. Anything else throws Failure(kIllegalFunctionCall).
  void Color(int foreground);
  void Color(int foreground, int background);
  int foreground() const { return foreground_; }  // as given, blink included (+16)
  int background() const { return background_; }

  // Rows and columns count from 1. Values outside the screen are clamped.
  void Locate(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }

  // Writes bytes at the cursor in the current colours on page 0; after column 80 the text wraps
  // to the next row without scrolling (on row 25 it stays on row 25).
  void Print(std::string_view text);
  // Locate, then Print; and count blanks there in the current colours.
  void PrintAt(int row, int column, std::string_view text);
  void BlankAt(int row, int column, int count);
  // Print, then a teletype line end: the cursor goes to column 1 of the next row; on row 25 the
  // page scrolls up one row.
  void PrintLine(std::string_view text = {});
  // Blanks page 0 in the current colours; the cursor goes to 1,1.
  void Cls();

  // A row, column or page outside the screen throws Failure(kIllegalFunctionCall).
  const Cell& CellAt(int row, int column, int page = 0) const;
  uint8_t CharAt(int row, int column, int page = 0) const;
  // The characters of a row from column on (count cells; clamped to the row).
  std::string TextAt(int row, int column, int count, int page = 0) const;
  std::string RowText(int row, int page = 0) const;

  void CopyPage(int from_page, int to_page);

  void ShowCursor(bool visible) { cursor_visible_ = visible; }
  bool cursor_visible() const { return cursor_visible_; }
  void SetCursorShape(CursorShape shape) { cursor_shape_ = shape; }
  CursorShape cursor_shape() const { return cursor_shape_; }

  // "cursor R C" then rows "01|...80 characters...|"; code page 437 bytes shown as UTF-8.
  std::string Dump(int page = 0) const;

 private:
  using Page = std::array<Cell, kRows * kColumns>;
  Cell CurrentCell(uint8_t character) const;
  void ScrollUp();

  std::array<Page, kPages> pages_;
  int foreground_ = 7;
  int background_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = false;
  CursorShape cursor_shape_ = CursorShape::kUnderline;
};

}  // namespace platform

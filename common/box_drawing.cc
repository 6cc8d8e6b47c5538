/*
 * Draws framed boxes and failure screens on a platform::Screen by placing the cursor with Locate,
 * setting Color and printing single characters or runs of one character. DrawBox prints the frame
 * and blank interior in the caller's colours, then prints the cells right of each row below the
 * top, and the row below the box, again in the shadow colours, reading each character back so that
 * text under the shadow stays. DrawBox ends with the colours at fg on bg. DrawMenuFileError builds
 * on DrawErrorScreen, which clears the screen and prints line by line.
 */
#include "common/box_drawing.h"

#include <string_view>

namespace common {

std::string BoxDivider(int run) {
  // A negative run is clamped to 0 before the size_t conversion, so it yields just the two ends; a
  // run of 3 yields five characters.
  return "\xC3" + std::string(static_cast<size_t>(run > 0 ? run : 0), '\xC4') + "\xB4";
}

namespace {

constexpr int kShadowForeground = 8;
constexpr int kShadowBackground = 0;

// Writes the character already shown at (row, column) again in the shadow's colours. Cells off
// the screen have nothing to darken.
void Darken(platform::Screen& screen, int row, int column) {
  // Rows and columns are 1-based, so a box whose right edge is kColumns - 1 gets a one-column
  // shadow.
  if (row < 1 || row > platform::Screen::kRows || column < 1 ||
      column > platform::Screen::kColumns) {
    return;
  }
  // CharAt gives the stored character code, which is narrowed back to a char for printing.
  char character = static_cast<char>(screen.CharAt(row, column));
  screen.Locate(row, column);
  screen.Print(std::string_view(&character, 1));
}

void DarkenRightShadow(platform::Screen& screen, int row, int right, int fg, int bg) {
  screen.Color(kShadowForeground, kShadowBackground);
  Darken(screen, row, right + 1);
  Darken(screen, row, right + 2);
  // The caller's colours are restored because the next row's sides print in fg on bg.
  screen.Color(fg, bg);
}

void PutChar(platform::Screen& screen, int row, int column, char character) {
  screen.Locate(row, column);
  screen.Print(std::string_view(&character, 1));
}

}  // namespace

void DrawBox(platform::Screen& screen, int top, int left, int bottom, int right, int fg, int bg,
             BoxFrame& frame) {
  // Defaults are written into the caller's frame, so an empty text is never indexed below.
  if (frame.top_chars.empty()) frame.top_chars = "\xDA\xC4\xBF";
  if (frame.bottom_chars.empty()) frame.bottom_chars = "\xC0\xC4\xD9";
  if (frame.side_char.empty()) frame.side_char = "\xB3";
  const std::string& top_chars = frame.top_chars;
  const std::string& bottom_chars = frame.bottom_chars;
  // For left 22 and right 58, inside is 35.
  const int inside = right - left - 1;

  screen.Color(fg, bg);
  // A one-character corner text puts that character in both corners.
  PutChar(screen, top, left, top_chars.front());
  PutChar(screen, top, right, top_chars.back());
  // Only rows strictly between top and bottom get sides and a shadow; a two-row box has none.
  for (int row = top + 1; row <= bottom - 1; ++row) {
    screen.Locate(row, left);
    screen.Print(frame.side_char.substr(0, 1));
    if (inside > 0) screen.Print(std::string(static_cast<size_t>(inside), ' '));
    screen.Print(frame.side_char.substr(0, 1));
    DarkenRightShadow(screen, row, right, fg, bg);
  }
  PutChar(screen, bottom, left, bottom_chars.front());
  PutChar(screen, bottom, right, bottom_chars.back());
  DarkenRightShadow(screen, bottom, right, fg, bg);
  if (inside > 0) {
    // A one-character text serves as corners and line alike.
    char top_line = top_chars.size() > 1 ? top_chars[1] : top_chars[0];
    char bottom_line = bottom_chars.size() > 1 ? bottom_chars[1] : bottom_chars[0];
    screen.Locate(top, left + 1);
    screen.Print(std::string(static_cast<size_t>(inside), top_line));
    screen.Locate(bottom, left + 1);
    screen.Print(std::string(static_cast<size_t>(inside), bottom_line));
  }
  screen.Color(kShadowForeground, kShadowBackground);
  // The bottom shadow is shifted two columns, like the right one: left 22, right 58 gives columns
  // 24 to 60.
  for (int column = left + 2; column <= right + 2; ++column) Darken(screen, bottom + 1, column);
  screen.Color(fg, bg);
}

void DrawBox(platform::Screen& screen, int top, int left, int bottom, int right, int fg, int bg) {
  BoxFrame frame;
  DrawBox(screen, top, left, bottom, right, fg, bg, frame);
}

void DrawErrorScreen(platform::Screen& screen, std::string_view title,
                     std::initializer_list<std::string_view> lines) {
  screen.ShowCursor(false);
  screen.Color(7, 0);
  screen.Cls();
  screen.Color(0, 7);
  screen.Locate(1, 1);
  // All 80 columns are blanked in 0 on 7 before the title goes at column 28, so the bar spans the
  // row.
  screen.Print(std::string(80, ' '));
  screen.Locate(1, 28);
  screen.Print(title);
  screen.Color(7, 0);
  screen.Locate(2, 1);
  screen.PrintLine();
  for (std::string_view line : lines) screen.PrintLine(line);
}

void DrawMenuFileError(platform::Screen& screen, std::string_view detail) {
  DrawErrorScreen(screen, "** MENU FILE ERROR **",
                  {"Cannot find TALLYMAN.MNU or the file is corrupt.  Please remedy the problem",
                   "and re-run the program."});
  // An empty detail adds nothing.
  if (!detail.empty()) {
    screen.PrintLine();
    screen.PrintLine(detail);
  }
}

}  // namespace common

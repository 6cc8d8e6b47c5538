// Framed boxes with a drop shadow, and the screen that ends the program when the menu file
// cannot be read.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/terminal/screen.h"

namespace common {

// Frame texts: left corner, line, right corner; an empty text takes the single-line default and
// the caller's variable receives it.
struct BoxFrame {
  std::string top_chars;
  std::string bottom_chars;
  std::string side_char;
};

// Draws the blank box from (top, left) to (bottom, right) in fg on bg with its frame, and darkens
// (8 on 0) the two columns right of it and the row below it, keeping their characters. Leaves
// the colours at fg on bg.
void DrawBox(platform::Screen& screen, int top, int left, int bottom, int right, int fg, int bg,
             BoxFrame& frame);
// The same with the single-line frame every caller uses.
void DrawBox(platform::Screen& screen, int top, int left, int bottom, int right, int fg, int bg);

// A divider across a box: character 195, run times character 196, character 180.
std::string BoxDivider(int run);

// The screens a run ends on after a failure: cleared in 7 on 0, a grey bar on row 1 with the
// title at column 28, an empty row, then the lines from row 3.
void DrawErrorScreen(platform::Screen& screen, std::string_view title,
                     std::initializer_list<std::string_view> lines);

// Draws the menu-file error screen; detail, when given, says after an empty row which file or
// directories were looked at. The program then ends (exit status 1).
void DrawMenuFileError(platform::Screen& screen, std::string_view detail = {});

}  // namespace common

// Golden screens: a screen page compared with a text file of what it must show, and the run of a
// screen procedure on the script console up to the key wait the screen stops at.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/screen.h"
#include "platform/terminal/script_console.h"

namespace testing_support {

enum class GoldenPlanes {
  kText,            // the cursor line and the 25 rows of characters (Screen::Dump)
  kTextAndColours,  // then the colours of every cell, for screens whose colours are the point
};

// The golden text of page 0. With colours, Screen::Dump is followed by a line "foreground" and
// 25 rows of one hex digit per cell (0-F), then a line "background" and 25 rows of the high
// nibble of the DOS attribute byte (the background 0-7, plus 8 when the cell blinks).
std::string ScreenGoldenText(const platform::Screen& screen, GoldenPlanes planes);

// Compares the screen with the golden file `<source tree>/<golden_path>.screen` (for example
// "billing/frame/testdata/title_screen") and reports the first differing line. With
// UPDATE_GOLDEN=1 in the environment the file is rewritten instead: review its diff.
void ExpectScreenGolden(const platform::Screen& screen, std::string_view golden_path,
                        GoldenPlanes planes = GoldenPlanes::kText);

// Runs a screen procedure until it asks the script console for a key the script no longer has:
// the screen then stands as the operator would see it. True when it stopped at that key wait,
// false when the procedure returned by itself.
template <typename Procedure>
bool RunToKeyWait(Procedure&& procedure) {
  try {
    procedure();
  } catch (const platform::ScriptExhausted&) {
    return true;
  }
  return false;
}

}  // namespace testing_support

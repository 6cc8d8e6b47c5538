#include "testing/screen_golden.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/terminal/screen.h"
#include "platform/terminal/script_console.h"

namespace testing_support {
namespace {

constexpr char kGolden[] = "testing/testdata/sample";

// A box-drawing character, a blinking cell and a coloured word: what the sample golden holds.
platform::Screen Sample() {
  platform::Screen screen;
  screen.Color(7, 1);
  screen.Cls();
  screen.Locate(3, 10);
  screen.Print("\xDA\xC4\xBF");
  screen.Color(20, 3);
  screen.Locate(4, 10);
  screen.Print("ALERT");
  screen.Color(15, 1);
  screen.Locate(5, 10);
  screen.Print("word");
  return screen;
}

TEST(ExpectScreenGolden, PassesOnTheSameScreen) {
  ExpectScreenGolden(Sample(), kGolden, GoldenPlanes::kTextAndColours);
}

TEST(ExpectScreenGolden, FailsWhenOneCellOrOneColourMoves) {
  platform::Screen moved_character = Sample();
  moved_character.Locate(5, 11);
  moved_character.Print("x");
  moved_character.Locate(5, 14);
  EXPECT_NONFATAL_FAILURE(ExpectScreenGolden(moved_character, kGolden), "line 6");

  platform::Screen moved_cursor = Sample();
  moved_cursor.Locate(1, 1);
  EXPECT_NONFATAL_FAILURE(ExpectScreenGolden(moved_cursor, kGolden), "line 1");

  // The same text in another colour passes the text plane and fails the colour planes.
  platform::Screen recoloured = Sample();
  recoloured.Color(14, 1);
  recoloured.Locate(5, 12);
  recoloured.Print("r");
  recoloured.Locate(5, 14);
  ExpectScreenGolden(recoloured, "testing/testdata/sample_text");
  EXPECT_NONFATAL_FAILURE(ExpectScreenGolden(recoloured, kGolden, GoldenPlanes::kTextAndColours),
                          "line 32");

  platform::Screen steady = Sample();
  steady.Color(4, 3);
  steady.Locate(4, 10);
  steady.Print("A");
  steady.Locate(5, 14);
  EXPECT_NONFATAL_FAILURE(ExpectScreenGolden(steady, kGolden, GoldenPlanes::kTextAndColours),
                          "line 57");
}

TEST(ScreenGoldenText, ColourPlanesAreHexDigitsAndTheAttributeHighNibble) {
  std::string text = ScreenGoldenText(Sample(), GoldenPlanes::kTextAndColours);
  EXPECT_NE(text.find("foreground\n"), std::string::npos);
  // Row 4: foreground 7 up to column 9, then 4 for the five letters of "ALERT".
  EXPECT_NE(text.find("04|777777777444447777"), std::string::npos);
  EXPECT_NE(text.find("04|111111111BBBBB1111"), std::string::npos);
}

TEST(RunToKeyWait, TellsAKeyWaitFromAReturn) {
  platform::ScriptConsole console({"a"});
  EXPECT_FALSE(RunToKeyWait([&] { console.WaitKey(); }));
  // The script's only key is used by the first wait, so the second throws ScriptExhausted.
  EXPECT_TRUE(RunToKeyWait([&] { console.WaitKey(); }));
}

}  // namespace
}  // namespace testing_support

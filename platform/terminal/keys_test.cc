/*
 * Checks KeyName and KeyStrokeFromName against a chart kept apart from the tables in keys.cc and
 * listed in another order. Every charted key must give its name and read back to the same stroke.
 * Keys outside the table must follow the one-character rule, the script-only names must be read
 * but never produced, and malformed names must give nothing.
 */
#include "platform/terminal/keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The inner braces fill KeyStroke in order as character, scan code and the lone-Alt flag; only the
// "ALT" entry sets the flag.
struct NamedStroke {
  KeyStroke key;
  const char* name;
};

// Every named key of the keyboard, written from the PC's scan code chart.
constexpr NamedStroke kNamedStrokes[] = {
    {{8, 0}, "BACKSPACE"}, {{9, 0}, "TAB"},       {{13, 0}, "ENTER"},    {{27, 0}, "ESC"},
    {{0, 15}, "BACKTAB"},  {{0, 72}, "UP"},       {{0, 80}, "DOWN"},     {{0, 77}, "RIGHT"},
    {{0, 75}, "LEFT"},     {{0, 82}, "INSERT"},   {{0, 83}, "DELETE"},   {{0, 71}, "HOME"},
    {{0, 79}, "END"},      {{0, 73}, "PAGEUP"},   {{0, 81}, "PAGEDOWN"}, {{0, 59}, "F1"},
    {{0, 60}, "F2"},       {{0, 61}, "F3"},       {{0, 62}, "F4"},       {{0, 63}, "F5"},
    {{0, 64}, "F6"},       {{0, 65}, "F7"},       {{0, 66}, "F8"},       {{0, 67}, "F9"},
    {{0, 68}, "F10"},      {{0, 133}, "F11"},     {{0, 134}, "F12"},     {{0, 16}, "ALT-Q"},
    {{0, 17}, "ALT-W"},    {{0, 18}, "ALT-E"},    {{0, 19}, "ALT-R"},    {{0, 20}, "ALT-T"},
    {{0, 21}, "ALT-Y"},    {{0, 22}, "ALT-U"},    {{0, 23}, "ALT-I"},    {{0, 24}, "ALT-O"},
    {{0, 25}, "ALT-P"},    {{0, 30}, "ALT-A"},    {{0, 31}, "ALT-S"},    {{0, 32}, "ALT-D"},
    {{0, 33}, "ALT-F"},    {{0, 34}, "ALT-G"},    {{0, 35}, "ALT-H"},    {{0, 36}, "ALT-J"},
    {{0, 37}, "ALT-K"},    {{0, 38}, "ALT-L"},    {{0, 44}, "ALT-Z"},    {{0, 45}, "ALT-X"},
    {{0, 46}, "ALT-C"},    {{0, 47}, "ALT-V"},    {{0, 48}, "ALT-B"},    {{0, 49}, "ALT-N"},
    {{0, 50}, "ALT-M"},    {{0, 0, true}, "ALT"}, {{'a', 0}, "a"},       {{'Z', 0}, "Z"},
    {{' ', 0}, " "},       {{'1', 0}, "1"},       {{0x82, 0}, "\x82"},
};

// The round trip needs exact strokes: a plain character reads back with scan code 0, so {'a',0}
// passes here, while {'a',30} can only appear in the one-way test below. "\x82" reads back through
// the one-character rule.
TEST(KeyName, NamesEveryKeyAndReadsTheNameBack) {
  for (const NamedStroke& c : kNamedStrokes) {
    EXPECT_EQ(KeyName(c.key), c.name);
    EXPECT_EQ(KeyStrokeFromName(c.name), c.key) << c.name;
  }
}

// One-way cases: an unlisted extended key is named by the character of its scan code (115 gives
// "s"). A nonzero character ignores the scan code, so {13,28} still matches ENTER. Reading "s"
// back would give {'s',0}, not {0,115}.
TEST(KeyName, FollowsTheRuleForKeysOutsideTheTable) {
  const NamedStroke cases[] = {
      {{0, 115}, "s"},                        // Ctrl+Left
      {{0, 116}, "t"},                        // Ctrl+Right
      {{0, 120}, "x"},                        // Alt+1
      {{0, 84}, "T"},                         // Shift+F1
      {{'a', 30}, "a"},                       // a character names itself, whatever its scan code
      {{13, 28}, "ENTER"}, {{1, 0}, "\x01"},  // Ctrl+A
  };
  for (const NamedStroke& c : cases) {
    EXPECT_EQ(KeyName(c.key), c.name) << int{c.key.character} << "," << int{c.key.scan_code};
  }
}

TEST(KeyStrokeFromName, ReadsScriptConveniences) {
  const NamedStroke cases[] = {
      {{0, 115}, "CTRL-LEFT"}, {{0, 116}, "CTRL-RIGHT"},  {{0, 119}, "CTRL-HOME"},
      {{0, 117}, "CTRL-END"},  {{0, 132}, "CTRL-PAGEUP"}, {{0, 118}, "CTRL-PAGEDOWN"},
      {{' ', 0}, "SPACE"},
  };
  for (const NamedStroke& c : cases) {
    EXPECT_EQ(KeyStrokeFromName(c.name), c.key) << c.name;
  }
  EXPECT_EQ(KeyName(*KeyStrokeFromName("CTRL-LEFT")), "s");
}

// Matching is exact and case-sensitive, "" and "ab" fail the one-character rule, and F13, ALT-1
// and CTRL-A are in neither table.
TEST(KeyStrokeFromName, RejectsUnknownNames) {
  for (const char* name : {"", "ENTR", "enter", "F13", "ALT-1", "CTRL-A", "ab"}) {
    EXPECT_EQ(KeyStrokeFromName(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace platform

/*
 * Checks the code page 437 mapping both ways: every byte round-trips through Unicode, chosen bytes
 * give their PC glyphs, the display form never yields a control character, code points outside the
 * set have no byte, and glyph text and single code points encode to the expected UTF-8.
 */
#include "platform/terminal/code_page_437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UnicodeFromCp437, RoundTripsEveryByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const uint8_t b = static_cast<uint8_t>(byte);
    // An optional holding the same byte compares equal to that byte, so a missing reverse mapping
    // fails here.
    EXPECT_EQ(Cp437FromUnicode(UnicodeFromCp437(b)), b) << byte;
  }
}

TEST(UnicodeFromCp437, GivesThePcGlyphs) {
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0, U'\0'},  {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {7, U'•'},        {8, U'◘'},
      {10, U'◙'},  {13, U'♪'},  {20, U'¶'},  {21, U'§'},  {24, U'↑'},       {27, U'←'},
      {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'}, {127, U'⌂'},      {128, U'Ç'},
      {129, U'ü'}, {158, U'₧'}, {159, U'ƒ'}, {176, U'░'}, {178, U'▓'},      {179, U'│'},
      {180, U'┤'}, {186, U'║'}, {187, U'╗'}, {191, U'┐'}, {192, U'└'},      {195, U'├'},
      {196, U'─'}, {197, U'┼'}, {201, U'╔'}, {205, U'═'}, {217, U'┘'},      {218, U'┌'},
      {219, U'█'}, {223, U'▀'}, {224, U'α'}, {225, U'ß'}, {230, U'µ'},      {236, U'∞'},
      {248, U'°'}, {249, U'∙'}, {250, U'·'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeFromCp437(c.byte), c.glyph) << int{c.byte};
  }
}

// A name from a nodelist or a packet is shown cell by cell; no byte may reach the terminal as
// a control character.
TEST(GlyphFromCp437, NeverGivesAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = GlyphFromCp437(static_cast<uint8_t>(byte));
    // This rejects C0 controls below 0x20, DEL at 0x7F and the C1 range up to 0x9F.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << byte;
  }
  // UnicodeFromCp437(0) is U+0000, so the blank comes only from the display mapping.
  EXPECT_EQ(GlyphFromCp437(0), U' ');
}

TEST(Cp437FromUnicode, HasNoByteForOtherCharacters) {
  // U+0001, U+001B and U+007F have no byte because bytes 1, 27 and 127 map to glyphs instead.
  // U+0085 is a C1 control, and the others lie outside the set.
  for (char32_t code_point : {U'€', U'\x01', U'\x1B', U'\x7F', U'\x85', U'Ā', U'😀'}) {
    EXPECT_EQ(Cp437FromUnicode(code_point), std::nullopt) << static_cast<uint32_t>(code_point);
  }
}

TEST(Utf8FromCp437, EncodesEachByteAsItsGlyph) {
  // The embedded zero byte shows as a blank, 0xB3 as a box line, 0x82 as é and 0xFF as a no-break
  // space.
  EXPECT_EQ(Utf8FromCp437(std::string("A\xB3\x00\x01\x82\xFF", 6)), "A│ ☺é\u00A0");
  EXPECT_EQ(Utf8FromCp437(""), "");
}

TEST(AppendUtf8, EncodesOneToFourBytes) {
  const struct {
    char32_t code_point;
    const char* utf8;
  } cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u2500', "\xE2\x94\x80"},
      {U'\uFFFD', "\xEF\xBF\xBD"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    // The leading "x" shows that the encoding is appended, not written over the string.
    std::string out = "x";
    AppendUtf8(out, c.code_point);
    EXPECT_EQ(out, std::string("x") + c.utf8) << static_cast<uint32_t>(c.code_point);
  }
}

}  // namespace
}  // namespace platform

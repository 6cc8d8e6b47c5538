/*
 * Tests the menu page codec and the page check: pinned byte offsets, a byte-for-byte round trip,
 * and whether CheckMenuPage accepts a sound page and names each kind of fault. SoundPage is the
 * base that each check case spoils with a single change.
 */
#include "common/records/menu_page.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "common/records/record_bytes.h"

namespace common {
namespace {

using Bytes = std::array<uint8_t, kMenuPageSize>;

// A page of two sound fields: a text field placed after its label and a choice field.
MenuPage SoundPage() {
  // Both fields take the page colours, so their own colours, all 0, are not checked. Field 1's
  // value follows "Name:" at column 5 + 5 + 1 = 11 and, being 10 wide, ends at column 20. Field
  // 2's choice "One" sits at row 6, column 20.
  MenuPage page;
  page.field_count = 2;
  page.current_field = 1;
  page.label_fg = 7;
  page.label_bg = 1;
  page.edit_fg = 0;
  page.edit_bg = 7;
  page.value_fg = 15;
  page.value_bg = 1;
  FormField& text = page.field(1);
  text.use_page_colours = 1;
  text.label_row = 5;
  text.label_col = 5;
  text.label = common::FixedText("Name:", 37);
  text.value_width = 10;
  FormField& choice = page.field(2);
  choice.use_page_colours = 1;
  choice.label_row = 6;
  choice.label_col = 5;
  choice.label = common::FixedText("Kind:", 37);
  choice.value_row = 6;
  choice.value_col = 20;
  choice.choice = 1;
  choice.choice_text[0] = common::FixedText("One", 12);
  return page;
}

TEST(MenuPage, PinnedBytesOfPageAndFieldOffsets) {
  MenuPage page = SoundPage();
  page.window_fg = 15;
  page.window_bottom = 22;
  page.draw_window = -1;
  page.reserved_30[0] = 0xAB;
  FormField& second = page.field(2);
  second.value = common::FixedText("7.5", 80);
  second.min_value = -3;
  second.max_value = 31;
  second.choice_text[4] = common::FixedText("Five", 12);
  second.next_home = 26;
  second.reserved_223 = {1, 2, 3, 4};
  second.leave_on_enter = 1;
  second.status_text = common::FixedText("Help", 80);
  second.leave_on_f_key = -1;
  page.field(25).label_row = 25;

  Bytes bytes{};
  EncodeMenuPage(page, bytes);
  std::span<const uint8_t> b(bytes);
  EXPECT_EQ(common::GetInt16(b, 0), 15);
  EXPECT_EQ(common::GetInt16(b, 10), 22);
  EXPECT_EQ(common::GetInt16(b, 12), 2);
  EXPECT_EQ(common::GetInt16(b, 16), -1);
  EXPECT_EQ(common::GetInt16(b, 28), 1);
  EXPECT_EQ(bytes[30], 0xAB);
  // Field 2 starts after the 333 header bytes and one 315-byte field, at offset 648.
  const size_t f2 = 333 + 315;
  EXPECT_EQ(common::GetInt16(b, f2 + 14), 6);
  EXPECT_EQ(common::GetText(b, f2 + 16, 37), common::FixedText("Kind:", 37));
  EXPECT_EQ(common::GetInt16(b, f2 + 53), 20);
  EXPECT_EQ(common::GetText(b, f2 + 57, 3), "7.5");
  EXPECT_EQ(common::GetInt16(b, f2 + 143), -3);
  EXPECT_EQ(common::GetInt16(b, f2 + 145), 31);
  EXPECT_EQ(common::GetInt16(b, f2 + 147), 1);
  EXPECT_EQ(common::GetText(b, f2 + 149, 12), common::FixedText("One", 12));
  EXPECT_EQ(common::GetText(b, f2 + 197, 12), common::FixedText("Five", 12));
  EXPECT_EQ(common::GetInt16(b, f2 + 221), 26);
  EXPECT_EQ(bytes[f2 + 223], 1);
  EXPECT_EQ(bytes[f2 + 226], 4);
  EXPECT_EQ(common::GetInt16(b, f2 + 227), 1);
  EXPECT_EQ(common::GetInt16(b, f2 + 229), 1);
  EXPECT_EQ(common::GetText(b, f2 + 233, 4), "Help");
  EXPECT_EQ(common::GetInt16(b, f2 + 313), -1);
  // The last field starts at 333 + 24 x 315 = 7893 and ends at 8208, the record size.
  EXPECT_EQ(common::GetInt16(b, 333 + 24 * 315 + 14), 25);  // the last field ends the record

  EXPECT_EQ(DecodeMenuPage(bytes), page);
}

TEST(MenuPage, ReservedBytesRoundTrip) {
  Bytes bytes;
  // Every byte gets i * 7 + 3 cut to 8 bits, texts and reserved areas alike. The round trip passes
  // only if each byte is carried through unchanged.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  Bytes again{};
  EncodeMenuPage(DecodeMenuPage(bytes), again);
  EXPECT_EQ(again, bytes);
}

TEST(CheckMenuPage, SoundPagePasses) {
  EXPECT_EQ(CheckMenuPage(SoundPage()), "");
  // With no fields and no window, only the page colours, all 0, are left to check.
  MenuPage empty;
  EXPECT_EQ(CheckMenuPage(empty), "");  // no fields, no window: nothing to draw
}

TEST(CheckMenuPage, RefusesWhatWouldLeaveTheScreenOrTheFieldTable) {
  // Each case changes SoundPage once and names a phrase the problem text must contain.
  // CheckMenuPage returns only its first problem, so each change must be the first check to fail.
  struct Case {
    const char* what;
    std::function<void(MenuPage&)> spoil;
  } cases[] = {
      {"field count", [](MenuPage& p) { p.field_count = 26; }},
      {"field count", [](MenuPage& p) { p.field_count = -1; }},
      {"starting field", [](MenuPage& p) { p.current_field = 3; }},
      {"window", [](MenuPage& p) { p.draw_window = 1, p.window_top = 3, p.window_bottom = 26; }},
      {"window", [](MenuPage& p) { p.draw_window = 1, p.window_left = 0, p.window_right = 80; }},
      {"window background", [](MenuPage& p) { p.draw_window = 1, p.window_bg = 8; }},
      {"page value foreground", [](MenuPage& p) { p.value_fg = 32; }},
      {"field 1 label foreground",
       [](MenuPage& p) { p.field(1).use_page_colours = 0, p.field(1).label_fg = -1; }},
      {"field 1 label row", [](MenuPage& p) { p.field(1).label_row = 0; }},
      {"field 1 label column", [](MenuPage& p) { p.field(1).label_col = 81; }},
      {"field 1 label of 5 columns", [](MenuPage& p) { p.field(1).label_col = 77; }},
      {"field 1 width", [](MenuPage& p) { p.field(1).value_width = 0; }},
      {"field 1 value of 10 columns", [](MenuPage& p) { p.field(1).label_col = 66; }},
      {"field 1 value row", [](MenuPage& p) { p.field(1).value_row = 26; }},
      {"field 1 choice", [](MenuPage& p) { p.field(1).choice = -2; }},
      {"field 2 choice", [](MenuPage& p) { p.field(2).choice = 6; }},
      {"field 2 choice of 3 columns", [](MenuPage& p) { p.field(2).value_col = 79; }},
      {"field 2 down target", [](MenuPage& p) { p.field(2).next_down = 27; }},
      {"field 2 home target", [](MenuPage& p) { p.field(2).next_home = -1; }},
      {"field 1 money value",
       [](MenuPage& p) { p.field(1).value_kind = kMoneyValue, p.field(1).value = "1E+39"; }},
  };
  // The window background case leaves the box at zeros, yet it still finds its phrase because
  // colours are checked before the box.
  for (const Case& c : cases) {
    MenuPage page = SoundPage();
    c.spoil(page);
    std::string problem = CheckMenuPage(page);
    EXPECT_NE(problem.find(c.what), std::string::npos) << c.what << ": " << problem;
  }
}

// Fields past the count, a label-only field's value and the own colours of a field that uses page
// colours are all skipped, so the values of 99 pass.
TEST(CheckMenuPage, FieldsOutOfUseAndLabelOnlyValuesAreNotChecked) {
  MenuPage page = SoundPage();
  page.field(3).label_row = 99;  // beyond the field count
  page.field(2).choice = kLabelOnlyChoice;
  page.field(2).value_col = 99;  // a label has no value
  page.field(1).label_fg = 99;   // page colours stand in for the field's own
  EXPECT_EQ(CheckMenuPage(page), "");
}

}  // namespace
}  // namespace common

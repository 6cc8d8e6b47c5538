/*
 * Checks the menu page text form end to end. One sample page covers page settings, field settings,
 * quoting and trailing comments, and is read back setting by setting. A table of faulty texts
 * checks that each error message starts with the line at fault. Compiling checks the page order
 * rule, the file size, the round trip through DecodeMenuPage and the messages of the shared page
 * check.
 */
#include "menu/menu_text.h"

#include <gtest/gtest.h>

#include "common/values/value_routines.h"

namespace menu {
namespace {

// Fields are written in the order 2, 1, 3, so the parser must place each field by its number. A
// "#" starts a comment only outside quotes, which is why "Two #2" keeps its hash. The raw string
// passes "C:\PATH" with its single backslash.
const char kPage[] = R"page(# a comment line
page 1
window 3 5 21 75   # top left bottom right
window-colours 15 1
draw-window
label-colours 7 1
edit-colours 0 7
value-colours 15 1
start-field 2

field 2
  label 5 7 "Billing Day:"
  value after 2
  kind number
  range 1 31
  clear-on-first-key
  page-colours
  go up 1 down leave pagedown 26
  leave-on-fkey
  status "Day of the month (1 to 31)"

field 1
  label 4 7 "Kind:"
  value 4 25 12
  choices 2 "One" "Two #2" "Three"
  colours 11 1 0 7 14 1
  leave-on-enter
  leave-after-edit

field 3
  label 10 7 "C:\PATH"
  label-only
  initial "kept"
)page";

TEST(ParseMenuPageText, ReadsPageAndFieldSettings) {
  PageParse parsed = ParseMenuPageText(kPage);
  // ASSERT rather than EXPECT, so that the checks below never read a page from a failed parse.
  ASSERT_EQ(parsed.error, "");
  const common::MenuPage& page = parsed.page;
  EXPECT_EQ(parsed.page_number, 1);
  EXPECT_EQ(page.window_top, 3);
  EXPECT_EQ(page.window_right, 75);
  EXPECT_EQ(page.window_fg, 15);
  EXPECT_EQ(page.draw_window, 1);
  EXPECT_EQ(page.edit_bg, 7);
  EXPECT_EQ(page.field_count, 3);
  EXPECT_EQ(page.current_field, 2);

  const common::FormField& day = page.field(2);
  EXPECT_EQ(common::TrimText(day.label), "Billing Day:");
  // "value after 2" leaves value_row at 0 and sets only the width. Field 1 shows the explicit
  // form, "value 4 25 12".
  EXPECT_EQ(day.value_row, 0);
  EXPECT_EQ(day.value_width, 2);
  EXPECT_EQ(day.value_kind, common::kNumberValue);
  EXPECT_EQ(day.max_value, 31);
  EXPECT_EQ(day.clear_on_first_key, 1);
  EXPECT_EQ(day.use_page_colours, 1);
  // "down leave" is stored as 26, the same number "pagedown 26" gives. 26 is one past 25, the
  // highest field number the parser accepts. "right" is not named, so it stays 0.
  EXPECT_EQ(day.next_up, 1);
  EXPECT_EQ(day.next_down, 26);
  EXPECT_EQ(day.next_page_down, 26);
  EXPECT_EQ(day.next_right, 0);
  EXPECT_EQ(day.leave_on_f_key, 1);
  EXPECT_EQ(common::TrimText(day.status_text), "Day of the month (1 to 31)");

  const common::FormField& kind = page.field(1);
  // Choice texts are indexed from 0, so the second text sits at [1]. Only three texts are given,
  // so [3] is empty.
  EXPECT_EQ(kind.choice, 2);
  EXPECT_EQ(common::TrimText(kind.choice_text[1]), "Two #2");  // no comment inside quotes
  EXPECT_EQ(common::TrimText(kind.choice_text[3]), "");
  // Of "colours 11 1 0 7 14 1", the fifth number lands in value_fg.
  EXPECT_EQ(kind.value_fg, 14);
  EXPECT_EQ(kind.leave_on_enter, 1);
  EXPECT_EQ(kind.leave_after_edit, 1);

  EXPECT_EQ(page.field(3).choice, common::kLabelOnlyChoice);
  // In this C++ literal "\\" is one backslash, the same text the raw page held.
  EXPECT_EQ(common::TrimText(page.field(3).label), "C:\\PATH");
  EXPECT_EQ(common::TrimText(page.field(3).value), "kept");
}

TEST(ParseMenuPageText, NamesTheLineOfAMistake) {
  // Each expected error is only a prefix of the real message, because it is matched with
  // starts_with below.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"page 1\nwindo 1 2 3 4\n", "line 2: \"windo\" is not a page setting"},
      {"page 1\nfield 1\n  lable 1 1 \"x\"\n", "line 3: \"lable\" is not a field setting"},
      {"page 1\nfield 1\n  label 1 1\n", "line 3: \"label\" takes 3 value(s), not 2"},
      {"page x\n", "line 1: \"page\": x is not a whole number"},
      {"page 1\nfield 1\n  range 1 40000\n", "line 3: \"range\": 40000 is not a whole number"},
      {"page 1\nfield 1\n  label 1 1 \"unclosed\n", "line 3: a quoted text has no closing quote"},
      {"page 1\nfield 1\n  label 1 1 \"0123456789012345678901234567890123456789\"\n",
       "line 3: \"label\": \"0123456789012345678901234567890123456789\" is longer than 37"},
      {"page 1\nfield 1\n  choices 1 \"a\" \"b\" \"c\" \"d\" \"e\" \"f\"\n",
       "line 3: \"choices\" takes the chosen number and one to five quoted texts"},
      {"page 1\nfield 1\n  choices 3 \"a\" \"b\"\n", "line 3: \"choices\": the chosen number"},
      {"page 1\nfield 1\n  kind date\n", "line 3: \"kind\": date is not text"},
      {"page 1\nfield 1\n  go down\n", "line 3: \"go\" takes pairs"},
      {"page 1\nfield 1\n  go sideways 3\n", "line 3: \"go\": sideways is not up"},
      {"page 1\nfield 26\n", "line 2: field 26 is not 1 to 25"},
      {"page 1\nfield 1\nfield 1\n", "line 3: field 1 is described twice"},
      {"page 1\nfield 1\nfield 3\n", "field 2 is missing below field 3"},
      {"window 1 1 5 5\n", "the text names no page"},
  };
  for (const Case& c : cases) {
    PageParse parsed = ParseMenuPageText(c.text);
    // The source text and the actual message are printed on mismatch, so a failing case can be
    // told apart from the others.
    EXPECT_TRUE(parsed.error.starts_with(c.error)) << c.text << "\n" << parsed.error;
  }
}

TEST(CompileMenuPages, ChecksEveryPageAndKeepsTheirOrder) {
  MenuCompile good = CompileMenuPages({{"one.txt", kPage}, {"two.txt", "page 2\n"}});
  ASSERT_EQ(good.error, "");
  // The file is the encoded pages laid end to end with nothing between them: two pages give
  // exactly 2 × kMenuPageSize bytes.
  ASSERT_EQ(good.bytes.size(), 2u * common::kMenuPageSize);
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(good.bytes.data()),
                                 good.bytes.size());
  EXPECT_EQ(common::DecodeMenuPage(bytes.subspan(0, common::kMenuPageSize)),
            ParseMenuPageText(kPage).page);

  // Positions are counted from 1, so a lone source must describe page 1.
  EXPECT_EQ(CompileMenuPages({{"two.txt", "page 2\n"}}).error,
            "two.txt: describes page 2 but stands as page 1");
  // A 4-column label starting at column 78 covers columns 78 to 81, one past 80. The check's
  // message comes prefixed by the source name and the page.
  EXPECT_EQ(CompileMenuPages({{"bad.txt", "page 1\nfield 1\n  label 5 78 \"Long\"\n"}}).error,
            "bad.txt: page 1: field 1 label of 4 columns from column 78 runs past column 80");
  // The parser accepts background 9; only common::CheckMenuPage rejects it.
  EXPECT_EQ(CompileMenuPages({{"x.txt", "page 1\nlabel-colours 7 9\n"}}).error,
            "x.txt: page 1: page label background 9 is not 0 to 7");
}

}  // namespace
}  // namespace menu

/*
 * Drives EditNetSettings with scripted keys through OptionsState, then checks the screen cells and
 * the records stored on disk. Runs that end with ESC return true, and runs that simply run out of
 * keys return false. Editing starts on page 1 in the key field.
 */
#include "billing/settings/options/net_settings.h"

#include <gtest/gtest.h>

#include "billing/settings/options/options_test_support.h"
#include "billing/settings/options/settings_pages.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

// From the key field (where page 1 of 2 starts) to the domain name field: DOWN to the billing
// address, RIGHT to the domain.
const std::vector<std::string> kToDomainField = {"DOWN", "RIGHT"};

// With no keys the run stops on page 1. Its header, fields and legend are read back by row and
// column: the key and file prefix are on row 4, and area A at "150" shows padded to the field
// width. Only the F-key names in the legend are bright; the rest of the text is dim.
TEST(NetSettings, PagesShowTheRecordOfTheCurrentNet) {
  OptionsState t;
  t.SetDefaultNet({2, 250});
  t.AddNet({2, 250}, [](common::NetConfigRecord& r) {
    r.default_billing_period = 6;
    r.message_area_a = common::FixedText("150", 40);
  });
  EXPECT_FALSE(t.Run(EditNetSettings));
  EXPECT_EQ(t.state.screen.TextAt(3, 64, 11), "Page 1 Of 2");
  EXPECT_EQ(t.state.screen.TextAt(4, 27, 5), "2:250");
  EXPECT_EQ(t.state.screen.TextAt(4, 62, 5), "N4F1A");
  EXPECT_EQ(t.state.screen.TextAt(5, 62, 7), "FIDONET");
  EXPECT_EQ(t.state.screen.TextAt(7, 27, 4), "150 ");
  EXPECT_EQ(t.state.screen.TextAt(13, 27, 8), "6 Months");
  EXPECT_EQ(t.state.screen.TextAt(24, 7, 68),
            "F1=Exclude Echos F2=List Nets F3=Delete This Net F4=Cost Information");
  EXPECT_EQ(t.state.screen.CellAt(24, 24).foreground, 15);
  EXPECT_EQ(t.state.screen.CellAt(24, 26).foreground, 7);
  EXPECT_EQ(t.state.screen.CharAt(11, 5), 0xC3);
  EXPECT_EQ(t.state.screen.CharAt(16, 75), 0xB4);

  // Field 19 turns to page 2 of 2, field 24 back again.
  OptionsState paged({"PAGEDOWN"});
  paged.SetDefaultNet({2, 250});
  EXPECT_FALSE(paged.Run(EditNetSettings));
  EXPECT_EQ(paged.state.screen.TextAt(3, 64, 11), "Page 2 Of 2");
  EXPECT_EQ(paged.state.screen.TextAt(20, 27, 3), "45 ");
  EXPECT_EQ(paged.state.screen.CharAt(14, 5), 0xC3);
  paged.console.AddKeys({"PAGEUP"});
}

// The keys type a domain name on page 1, turn to page 2, and type a second net line before ESC.
// Both edits reach the record of 2:250, and the buffer left behind equals what was stored.
TEST(NetSettings, EscStoresBothPagesUnderTheCurrentNet) {
  OptionsState t(Keys({kToDomainField,
                       Typed("alternet"),
                       {"PAGEDOWN", "DOWN"},
                       Typed("Line two"),
                       {"ENTER", "ESC"}}));
  t.SetDefaultNet({2, 250});
  ASSERT_TRUE(t.Run(EditNetSettings));
  EXPECT_EQ(t.console.keys_left(), 0u);
  common::NetConfigRecord stored = t.Record({2, 250});
  EXPECT_EQ(common::TrimText(stored.domain_name), "ALTERNET");
  EXPECT_EQ(common::TrimText(stored.net_lines[1]), "Line two");
  EXPECT_EQ(stored.key, (common::NodeAddress{2, 250, 0, 0}));
  EXPECT_EQ(t.state.config_buffer, stored);
}

// HOME returns to the key field, and typing another net there with ENTER stores page 1's edits
// under 2:250 before loading 1:105. The run stops on the new net's page with the cursor on the
// billing address (field 1).
TEST(NetSettings, TypedNetStoresTheEditsThenLoadsThatNet) {
  OptionsState t(
      Keys({kToDomainField, Typed("alternet"), {"ENTER", "HOME"}, Typed("1:105"), {"ENTER"}}));
  t.SetDefaultNet({2, 250});
  EXPECT_FALSE(t.Run(EditNetSettings));
  EXPECT_EQ(common::TrimText(t.Record({2, 250}).domain_name), "ALTERNET");
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{1, 105}));
  EXPECT_EQ(t.state.config_buffer.key, (common::NodeAddress{1, 105, 0, 0}));
  // The new net's page, started on the billing address; the header follows the net.
  EXPECT_EQ(t.state.screen.TextAt(4, 27, 6), "1:105 ");
  EXPECT_EQ(t.state.screen.TextAt(4, 62, 5), "N2779");
  EXPECT_EQ(t.state.page_buffer.current_field, 1);
  EXPECT_EQ(t.state.screen.TextAt(2, 48, 6), "1:105 ");
  // 1:105 has no record until the operator leaves it with ESC.
  common::NetConfigRecord absent;
  EXPECT_FALSE(common::ReadNetConfig(t.state.data_dir, {1, 105}, absent));
}

// "1:0105" differs as text from "1:105", so it is taken as a switch even though it names the same
// net. The edits are stored, and the key field then shows the plain spelling.
TEST(NetSettings, ADifferentSpellingOfTheSameNetStillStoresAndReloads) {
  OptionsState t(
      Keys({kToDomainField, Typed("alternet"), {"ENTER", "HOME"}, Typed("1:0105"), {"ENTER"}}));
  t.SetDefaultNet({1, 105});
  EXPECT_FALSE(t.Run(EditNetSettings));
  EXPECT_EQ(common::TrimText(t.Record({1, 105}).domain_name), "ALTERNET");
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{1, 105}));
  EXPECT_EQ(common::FieldValue(t.state.page_buffer, kNetKeyField), "1:105");
}

// F5, F9 and F12 are cleared on either page instead of ending the editor again at once. ESC is
// therefore reached and every key is used.
TEST(NetSettings, OtherFunctionKeysAreIgnored) {
  for (const char* page_key : {"HOME", "PAGEDOWN"}) {
    OptionsState t({page_key, "F5", "F9", "F12", "ESC"});
    t.SetDefaultNet({2, 250});
    EXPECT_TRUE(t.Run(EditNetSettings)) << page_key;
    EXPECT_EQ(t.console.keys_left(), 0u) << page_key;
  }
}

// Each text is refused with a message and the net stays 2:250. The key field shows the old net
// again, and no record is written because ESC never came.
TEST(NetSettings, ATypedTextThatIsNoNetKeepsTheNet) {
  for (const char* text : {"250", "0:5", "1:40000", "x"}) {
    OptionsState t(Keys({{"HOME"}, Typed(text), {"ENTER"}}));
    t.SetDefaultNet({2, 250});
    EXPECT_FALSE(t.Run(EditNetSettings)) << text;
    EXPECT_TRUE(t.Shows("Type a net as zone:net")) << text;
    EXPECT_EQ(t.state.current_net, (common::ZoneNet{2, 250})) << text;

    OptionsState after(Keys({{"HOME"}, Typed(text), {"ENTER", "x"}}));
    after.SetDefaultNet({2, 250});
    EXPECT_FALSE(after.Run(EditNetSettings)) << text;
    EXPECT_EQ(after.state.screen.TextAt(4, 27, 6), "2:250 ") << text;
    common::NetConfigRecord absent;
    EXPECT_FALSE(common::ReadNetConfig(after.state.data_dir, {2, 250}, absent)) << text;
  }
}

}  // namespace
}  // namespace billing

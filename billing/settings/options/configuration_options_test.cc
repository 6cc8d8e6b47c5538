/*
 * Drives ConfigurationOptions and EditGlobalSettings through OptionsState, which scripts the keys
 * and holds the data directory. As the paired cases show, Run is false when the keys run out with
 * the function still waiting and true when the function returned. Checks read the screen, the
 * state's two nets and the stored global record at 0:0.
 */
#include "billing/settings/options/configuration_options.h"

#include <gtest/gtest.h>

#include "billing/settings/options/options_test_support.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

// The entry drawn in the highlight, 15 on 4, from rows 13 to 16; 0 for none.
int HighlightedEntry(const platform::Screen& screen) {
  // Column 30 lies inside every 27-character bar drawn from column 27, and entry N sits on row 12
  // + N.
  for (int entry = 1; entry <= 4; ++entry) {
    if (screen.CellAt(12 + entry, 30).background == 4) return entry;
  }
  return 0;
}

TEST(ConfigurationOptions, HighlightMovesAndWraps) {
  struct Case {
    std::vector<std::string> keys;
    int entry;
  };
  // Entry 1 is highlighted first. UP from it wraps to 4, four DOWNs wrap back to 1, and x and F5
  // neither move the bar nor run anything.
  const Case cases[] = {
      {{}, 1},
      {{"END"}, 4},
      {{"UP"}, 4},
      {{"DOWN", "DOWN", "DOWN", "DOWN"}, 1},
      {{"END", "HOME"}, 1},
      {{"DOWN", "x", "F5"}, 2},
  };
  for (const Case& c : cases) {
    OptionsState t(c.keys);
    EXPECT_FALSE(t.Run(ConfigurationOptions));
    EXPECT_EQ(HighlightedEntry(t.state.screen), c.entry) << ::testing::PrintToString(c.keys);
  }
  OptionsState t({"END"});
  t.Run(ConfigurationOptions);
  EXPECT_NE(t.Row(25).find("Setup point-net translation"), std::string::npos);
  EXPECT_EQ(t.state.screen.TextAt(16, 27, 27), " Point-Net Translation     ");
  // The hotkeys of the other entries stand out in bright white.
  EXPECT_EQ(t.state.screen.CellAt(13, 28).foreground, 15);
  // Entry 3's hotkey D is at column 36, and the e after it at column 37 keeps the normal colour.
  EXPECT_EQ(t.state.screen.CellAt(15, 36).foreground, 15);
  EXPECT_EQ(t.state.screen.CellAt(15, 37).foreground, 7);
}

TEST(ConfigurationOptions, NetSettingsWithoutADefaultNetSendTheOperatorToTheGlobalSettings) {
  OptionsState t({"N"});
  EXPECT_FALSE(t.Run(ConfigurationOptions));
  EXPECT_TRUE(t.Shows("SET GLOBAL CONFIGURATION"));
  EXPECT_TRUE(t.Shows("first set your 'Global Configurations.'"));

  // ESC on the box is only the key that closes it: the menu stays, highlight on N.
  OptionsState esc({"N", "ESC"});
  EXPECT_FALSE(esc.Run(ConfigurationOptions));
  EXPECT_FALSE(esc.Shows("SET GLOBAL CONFIGURATION"));
  EXPECT_TRUE(esc.Shows("Configuration Options"));
  EXPECT_EQ(HighlightedEntry(esc.state.screen), 2);
  esc.console.AddKeys({"ESC"});
  EXPECT_TRUE(esc.Run(ConfigurationOptions));
}

TEST(ConfigurationOptions, NetSettingsRefuseAZoneZeroCurrentNet) {
  // A default net of 2:0 is set, but it never becomes the net worked on.
  OptionsState t({"N"});
  // Zone 2 counts as a default net, so the gate passes it on to the current-net check, which
  // refuses zone 0; no net settings page is drawn.
  t.SetDefaultNet({2, 0});
  t.state.current_net = {};
  EXPECT_FALSE(t.Run(ConfigurationOptions));
  EXPECT_TRUE(t.Shows("No net to work on"));
  EXPECT_FALSE(t.Shows("Page 1 Of 2"));
}

TEST(GlobalSettings, DefaultNetBecomesTheCurrentNet) {
  // G opens the global settings, ENTER stores 2:250 and shows the page again, ESC returns to the
  // menu, and the run ends waiting there for a key.
  OptionsState t(Keys({{"G"}, Typed("2:250"), {"ENTER", "ESC"}}));
  ASSERT_FALSE(t.Run(ConfigurationOptions));
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{2, 250}));
  EXPECT_EQ(t.state.configured_default_net, (common::ZoneNet{2, 250}));
  EXPECT_EQ(t.Record({0, 0}).net_address, (common::NodeAddress{2, 250, 0, 0}));
  // Back in the menu, the header shows the net.
  EXPECT_EQ(t.state.screen.TextAt(2, 48, 5), "2:250");
  EXPECT_EQ(HighlightedEntry(t.state.screen), 1);
}

TEST(GlobalSettings, AnotherDefaultNetLeavesTheCurrentNet) {
  // EditGlobalSettings is called alone. SetDefaultNet has also made 2:250 the current net, which a
  // new default does not replace.
  OptionsState t(Keys({Typed("1:105"), {"ENTER", "ESC"}}));
  t.SetDefaultNet({2, 250});
  EditGlobalSettings(t.state);
  EXPECT_EQ(t.state.current_net, (common::ZoneNet{2, 250}));
  EXPECT_EQ(t.state.configured_default_net, (common::ZoneNet{1, 105}));
  EXPECT_EQ(t.Record({0, 0}).net_address, (common::NodeAddress{1, 105, 0, 0}));
}

TEST(GlobalSettings, NoDefaultNetIsStoredAs9999AndShownAsZero) {
  OptionsState t(Keys({Typed("0:0"), {"ENTER"}}));
  t.SetDefaultNet({2, 250});
  EXPECT_FALSE(t.Run(EditGlobalSettings));
  // The record keeps 9999 as the net of no default, while the state and the field go back to 0:0.
  EXPECT_EQ(t.Record({0, 0}).net_address, (common::NodeAddress{0, 9999, 0, 0}));
  EXPECT_EQ(t.state.configured_default_net, common::ZoneNet{});
  EXPECT_EQ(common::FieldValue(t.state.page_buffer, 1), "0:0");
  EXPECT_NE(t.Row(13).find("Default Net (zone:net): 0:0"), std::string::npos);
}

TEST(GlobalSettings, TextThatIsNoNetIsRefused) {
  // The texts are a bare net, a node address, letters, zone 0 with a net, a zone past 32767 and
  // exponent notation.
  for (const char* text : {"250", "2:250/1", "abc", "0:5", "99999:1", "1e39"}) {
    OptionsState shown(Keys({Typed(text), {"ENTER"}}));
    shown.SetDefaultNet({2, 250});
    EXPECT_FALSE(shown.Run(EditGlobalSettings)) << text;
    EXPECT_TRUE(shown.Shows("Type the default net as zone:net")) << text;

    // The key after the message leads back into the field, which shows the stored net.
    OptionsState t(Keys({Typed(text), {"ENTER", "x", "ESC"}}));
    t.SetDefaultNet({2, 250});
    // ESC ends the form, so Run is true, and both the stored record and the state keep 2:250.
    EXPECT_TRUE(t.Run(EditGlobalSettings)) << text;
    EXPECT_EQ(t.Record({0, 0}).net_address, (common::NodeAddress{2, 250, 0, 0})) << text;
    EXPECT_EQ(t.state.configured_default_net, (common::ZoneNet{2, 250})) << text;
  }
}

}  // namespace
}  // namespace billing

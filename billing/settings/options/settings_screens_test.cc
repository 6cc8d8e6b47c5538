// Golden screens of the configuration options, each as the operator sees it at its key wait.
#include <gtest/gtest.h>

#include "billing/settings/options/configuration_options.h"
#include "billing/settings/options/net_settings.h"
#include "billing/settings/options/options_test_support.h"
#include "common/records/record_bytes.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using testing_support::ExpectScreenGolden;
using testing_support::GoldenPlanes;
using testing_support::RunToKeyWait;

// The net 2:250 as default and current net, with a few settings of its own.
struct GoldenState : OptionsState {
  // In this state 2:250 has address 2:250/1.0 and a few settings of its own, and 1:105 has both
  // cost totals.
  explicit GoldenState(std::vector<std::string> keys) : OptionsState(std::move(keys)) {
    SetDefaultNet({2, 250});
    AddNet({2, 250}, [](common::NetConfigRecord& r) {
      r.net_address = common::NodeAddress{2, 250, 1, 0};
      r.message_area_a = common::FixedText("150", 40);
      r.net_directory = common::FixedText("C:\\MAIL\\", 40);
      r.default_periodic_charge = 12.5f;
      r.default_billing_period = 6;
      r.net_text_a = common::FixedText("Net 250", 40);
      r.net_text_i = common::FixedText("", 40);
      r.volume_share_cost = 1234.56;
      r.shared_cost = -5;
    });
    AddNet({1, 105}, [](common::NetConfigRecord& r) {
      r.volume_share_cost = 1234.56;
      r.shared_cost = -5;
    });
    // As start-up leaves it: the header reads the global record.
    common::ReadNetConfig(state.data_dir, {0, 0}, state.config_buffer);
  }
  void Expect(std::string_view name, GoldenPlanes planes = GoldenPlanes::kText) {
    // The screen is compared with the golden file of that name under testdata; by default only the
    // text plane is compared.
    ExpectScreenGolden(state.screen, "billing/settings/options/testdata/" + std::string(name),
                       planes);
  }
};

TEST(SettingsScreens, ConfigurationMenu) {
  // The two DOWNs move the menu cursor before the screen is captured at the next key wait.
  GoldenState t({"DOWN", "DOWN"});
  ASSERT_TRUE(RunToKeyWait([&] { ConfigurationOptions(t.state); }));
  t.Expect("configuration_menu", GoldenPlanes::kTextAndColours);
}

TEST(SettingsScreens, SetGlobalConfigurationBox) {
  // Unlike GoldenState, this state sets no default net. The capture is of the box that asks for
  // the global configuration.
  OptionsState t({"N"});
  ASSERT_TRUE(RunToKeyWait([&] { ConfigurationOptions(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/settings/options/testdata/set_global_configuration");
}

TEST(SettingsScreens, GlobalSettings) {
  // G opens the global settings from the configuration menu.
  GoldenState t({"G"});
  ASSERT_TRUE(RunToKeyWait([&] { ConfigurationOptions(t.state); }));
  t.Expect("global_settings");
}

TEST(SettingsScreens, NetSettingsPages) {
  GoldenState first({});
  ASSERT_TRUE(RunToKeyWait([&] { EditNetSettings(first.state); }));
  first.Expect("net_settings_page1", GoldenPlanes::kTextAndColours);
  // PAGEDOWN turns to page 2 of 2.
  GoldenState second({"PAGEDOWN"});
  ASSERT_TRUE(RunToKeyWait([&] { EditNetSettings(second.state); }));
  second.Expect("net_settings_page2");
}

TEST(SettingsScreens, NetSettingsDialogs) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    GoldenPlanes planes;
  };
  const Case cases[] = {
      {"exclude_list", {"F1"}, GoldenPlanes::kText},
      {"exclude_prompt", {"F1", "ENTER"}, GoldenPlanes::kText},
      {"net_list", {"F2", "DOWN"}, GoldenPlanes::kText},
      {"delete_network", {"F3"}, GoldenPlanes::kTextAndColours},
      {"delete_network_files", {"F3", "Y"}, GoldenPlanes::kText},
      {"cost_information", {"F4", "DOWN"}, GoldenPlanes::kText},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh state, and SCOPED_TRACE names the case in any failure.
    SCOPED_TRACE(c.name);
    GoldenState t(c.keys);
    t.state.current_net = {1, 105};  // not the default net, so F3 asks
    ASSERT_TRUE(RunToKeyWait([&] { EditNetSettings(t.state); }));
    t.Expect(c.name, c.planes);
  }
}

// A net whose two totals were never set: both read "$0.00", the money text of nothing.
TEST(SettingsScreens, CostInformationOfANetWithoutTotals) {
  GoldenState t({"F4"});
  // 3:640 is made current and then stored with default values, so neither of its totals was ever
  // set.
  t.state.current_net = {3, 640};
  t.AddNet({3, 640});
  ASSERT_TRUE(RunToKeyWait([&] { EditNetSettings(t.state); }));
  EXPECT_EQ(t.state.screen.TextAt(14, 53, 10), "$0.00     ");
  t.Expect("cost_information_zero");
}

}  // namespace
}  // namespace billing

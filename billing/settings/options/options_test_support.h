// Test helpers of the settings screens: a program state with the built menu file, keys typed as
// text, and a run that stops where the key script runs out.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/state_testing.h"
#include "billing/settings/config_store.h"
#include "common/records/menu_page.h"
#include "common/records/net_config_record.h"
#include "platform/terminal/script_console.h"

namespace billing {

// The keys that type text, one character each.
inline std::vector<std::string> Typed(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

inline std::vector<std::string> Keys(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// A data directory with the built menu file and, when default_net is given, a global record
// naming it, as start-up leaves the program: CurrentNet and the default net set.
struct OptionsState : TestState {
  explicit OptionsState(std::vector<std::string> keys = {}) : TestState(std::move(keys)) {
    dir.Write(common::kMenuFileName, testing_support::ReadFileBytes(TALLYMAN_MENU_FILE));
  }

  void SetDefaultNet(const common::ZoneNet& net) {
    common::NetConfigRecord global;
    common::ReadNetConfig(state.data_dir, {0.0f, 0.0f}, global);
    global.net_address =
        common::NodeAddress{static_cast<int16_t>(net.zone), static_cast<int16_t>(net.net), 0, 0};
    SaveNetConfig(state.data_dir, {0.0f, 0.0f}, global);
    state.configured_default_net = net;
    state.current_net = net;
  }

  // Stores a net record built from the defaults, changed by `change`.
  void AddNet(const common::ZoneNet& net,
              const std::function<void(common::NetConfigRecord&)>& change = nullptr) {
    common::NetConfigRecord record;
    common::ReadNetConfig(state.data_dir, net, record);
    if (change) change(record);
    SaveNetConfig(state.data_dir, net, record);
  }

  common::NetConfigRecord Record(const common::ZoneNet& net) {
    common::NetConfigRecord record;
    EXPECT_TRUE(common::ReadNetConfig(state.data_dir, net, record)) << net.zone << ":" << net.net;
    return record;
  }

  // Runs screen until it returns or the keys run out; true when it returned.
  bool Run(const std::function<void(BillingState&)>& screen) {
    try {
      screen(state);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }

  std::string Row(int row) { return state.screen.RowText(row); }
  bool Shows(std::string_view text) { return state.screen.Dump().find(text) != std::string::npos; }
};

}  // namespace billing

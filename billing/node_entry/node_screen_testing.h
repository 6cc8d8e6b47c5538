// For the tests of the node entry screen and its account window: a data directory with the menu
// file and net 2:250, keys typed by text, records stored and read back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/state_testing.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/node_database/reference_list.h"
#include "billing/node_entry/node_entry_screen.h"
#include "billing/settings/config_store.h"
#include "common/records/menu_page.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "platform/terminal/script_console.h"

namespace billing::testing {

using Keys = std::vector<std::string>;

// One key per character of text.
inline Keys Type(std::string_view text) {
  Keys keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

inline Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The keys that type an address into field 1 and leave it with ENTER (on to field 2).
inline Keys LookUp(std::string_view address) { return Type(address) + Keys{"ENTER"}; }

// A data directory with the menu file and net 2:250, whose defaults for new nodes are Billable,
// 5.00 every 3 months on the 15th, an even share, no offset.
struct NodeScreen {
  explicit NodeScreen(Keys keys) : t(std::move(keys)) {
    t.dir.Write(common::kMenuFileName, testing_support::ReadFileBytes(TALLYMAN_MENU_FILE));
    common::NetConfigRecord net;
    common::ReadNetConfig(t.dir.prefix(), {2, 250}, net);
    net.net_address = common::NodeAddress{2, 250, 0, 0};
    net.default_billing_status = 2;
    net.default_periodic_charge = 5;
    net.default_billing_period = 3;
    net.default_billing_day = 15;
    net.default_cost_basis = 2;
    net.default_fixed_fee_flag = 2;
    SaveNetConfig(t.dir.prefix(), {2, 250}, net);
    t.state.config_buffer = net;
    t.state.current_net = common::ZoneNet{2, 250};
  }

  // Runs the screen until it returns or the keys run out; true when it returned.
  bool Run() {
    try {
      EditNodeEntry(t.state);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }

  common::NodeRecord Record(common::NodeAddress address, std::string_view sysop) const {
    common::NodeRecord record = common::NewNodeRecord(address, t.state.config_buffer, "03-07-1993");
    record.sysop_name = common::FixedText(sysop, 25);
    record.system_name = common::FixedText(std::string(sysop) + " BBS", 25);
    return record;
  }

  // Stores a record as the screen would, with its reference list line.
  void Store(const common::NodeRecord& record) {
    BillingState other = t.state;
    other.node_work_record = record;
    ASSERT_EQ(WriteNodeRecord(other, WriteMode::kAddOrReplace), WriteResult::kAdded);
    AppendReferenceLine(t.state, {2, 250}, other.node_work_record);
  }

  std::optional<common::NodeRecord> Stored(common::NodeAddress address) const {
    common::NodeRecord work;
    work.address = address;
    common::NodeRecord found;
    if (!common::FindNodeRecord(t.dir.prefix(), work, found)) return std::nullopt;
    return found;
  }

  std::string Field(int number) const { return common::FieldValue(t.state.page_buffer, number); }
  int Choice(int number) const { return t.state.page_buffer.field(number).choice; }
  std::string Row(int row) const { return t.state.screen.RowText(row); }
  std::vector<std::string> References() const { return ReadReferenceList(t.state, {2, 250}); }

  TestState t;
};

}  // namespace billing::testing

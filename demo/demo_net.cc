#include "demo/demo_net.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"
#include "billing/settings/config_store.h"
#include "billing/settings/network_definitions.h"
#include "billing/settings/point_net_translations.h"
#include "billing/startup.h"
#include "common/records/menu_page.h"
#include "common/records/net_config_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"
#include "platform/terminal/null_console.h"
#include "platform/terminal/plain_console.h"
#include "platform/terminal/script_console.h"

namespace demo {

namespace {

constexpr char kNodelistFolder[] = "nodelist";
constexpr char kNodelistFileName[] = "NODELIST.017";
constexpr char kPointlistFileName[] = "DEMOPNT.LST";
constexpr char kEchomapFileName[] = "ECHOMAP.TXT";
constexpr char kPointBoss[] = "99:100/3";

using Keys = std::vector<std::string>;

// One key per character.
Keys Typed(std::string_view text) {
  Keys keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void CopyInto(const std::string& from, const std::string& to) {
  platform::ReplaceFile(to, platform::ReadWholeFile(from));
}

// True when the global record of the directory's TALLYMAN.CFG names a default net.
bool HasDefaultNet(const std::string& prefix) {
  if (!platform::FileExists(prefix + common::kConfigFileName)) return false;
  common::NetConfigRecord global;
  common::ReadNetConfig(prefix, {0, 0}, global);
  return global.net_address.zone != 0;
}

bool HoldsOnlyTheMenuFile(const std::string& data_dir) {
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(data_dir)) {
    if (entry.path().filename() != common::kMenuFileName) return false;
  }
  return true;
}

// One run of tallyman on the data directory: an operator session on the script console that
// must use up its keys exactly, or an unattended run from the command line.
class TallymanRun {
 public:
  TallymanRun(const std::string& prefix, const platform::Clock& clock) {
    state_.data_dir = prefix;
    state_.clock = &clock;
    state_.plain = &plain_;
  }

  void Session(std::string_view what, const Keys& keys) {
    platform::ScriptConsole console(keys);
    state_.command_line.clear();
    state_.console = &console;
    int status;
    try {
      status = billing::RunTallyman(state_);
    } catch (const platform::ScriptExhausted&) {
      throw std::runtime_error(std::string(what) + ": a screen asked for more keys than planned");
    }
    if (status != 0 || state_.ended_on_error_screen) {
      throw std::runtime_error(std::string(what) +
                               ": ended on an error screen: " + state_.screen.RowText(12));
    }
    if (console.keys_left() != 0) {
      throw std::runtime_error(std::string(what) + ": the program ended before its last key");
    }
  }

  void Unattended(std::string_view what, const std::string& command_line) {
    platform::NullConsole console;
    state_.command_line = command_line;
    state_.console = &console;
    if (billing::RunTallyman(state_) != 0) {
      throw std::runtime_error(std::string(what) + " failed: see TALLYMAN.LOG");
    }
  }

 private:
  billing::BillingState state_;
  platform::CapturingPlainConsole plain_;
};

// S, D and S, P of the configuration menu: the network's nodelist spec replaces the first-run
// Fidonet definition, and the boss of the points gets its pointlist.
void DefineNetworkAndPoints(const std::string& prefix, const std::string& nodelist_dir) {
  const std::string domain_file = prefix + billing::kNetworkDefinitionFileName;
  const std::vector<std::string> domain_lines = platform::ReadTextLines(domain_file);
  platform::ReplaceFile(
      domain_file,
      platform::JoinCrLfLines({domain_lines.at(0), billing::EncodeNetworkDefinition(
                                                       {"Demonet", nodelist_dir + "/NODELIST"})}));
  const std::string point_file = prefix + billing::kPointNetFileName;
  const std::vector<std::string> point_lines = platform::ReadTextLines(point_file);
  platform::ReplaceFile(
      point_file,
      platform::JoinCrLfLines(
          {point_lines.at(0), billing::EncodePointNetEntry(
                                  {kPointBoss, "", nodelist_dir + "/" + kPointlistFileName})}));
}

// S, G and S, N, in the order of a first start: the global record (record 1) names the default
// net, then the net's own record holds its settings and costs.
void ConfigureDemoNet(const std::string& prefix) {
  common::NetConfigRecord global;
  common::ReadNetConfig(prefix, {0, 0}, global);
  global.net_address.zone = kDemoZone;
  global.net_address.net = kDemoNet;
  billing::SaveNetConfig(prefix, {0, 0}, global);

  common::NetConfigRecord net;
  common::ReadNetConfig(prefix, {kDemoZone, kDemoNet}, net);
  net.net_address = common::NodeAddress{kDemoZone, kDemoNet, 0, 0};
  net.domain_name = common::FixedText(kDemoNetwork, 40);
  net.default_billing_status = 2;  // Billable
  net.default_periodic_charge = 15;
  net.default_billing_period = 3;  // months
  net.default_billing_day = 15;
  net.default_cost_basis = 2;  // an even share of the net's cost
  net.net_text_a = common::FixedText("Harbour Net", 40);
  net.net_text_b = common::FixedText("Hal Harbourmaster", 40);
  net.net_text_c = common::FixedText("Harbour Net Treasury", 40);
  net.net_text_d = common::FixedText("1 Quay Street", 40);
  net.net_text_e = common::FixedText("Harbour Town", 40);
  net.shared_cost = 180;
  billing::SaveNetConfig(prefix, {kDemoZone, kDemoNet}, net);
}

// Item E: a node's balance set on its account window (F1, SPACE), with the note that explains it.
Keys SetBalance(std::string_view node, std::string_view balance, std::string_view note) {
  return Keys{"HOME"} + Typed(node) + Keys{"ENTER", "F1", " "} + Typed(balance) + Keys{"ENTER"} +
         Typed(note) + Keys{"ENTER", "ESC"};
}

// Item E: the node shown is written off (field 17, reached from the billing status field).
Keys WriteOff() { return Keys{"PAGEDOWN", "RIGHT", "DOWN", "DOWN", " "}; }

// Item E: a node that pays nothing (the billing status field, one step from Billable).
Keys MakeExempt(std::string_view node) {
  return Keys{"HOME"} + Typed(node) + Keys{"ENTER", "PAGEDOWN", " "};
}

// Item R: one payment, by check number or CASH.
Keys Payment(std::string_view node, std::string_view check, std::string_view amount) {
  return Typed(node) + Keys{"ENTER"} + Typed(check) + Keys{"ENTER"} + Typed(amount) + Keys{"ENTER"};
}

// Item V: a report program added to the list.
Keys AddReport(std::string_view menu_name, std::string_view program) {
  return Keys{"A"} + Typed(menu_name) + Keys{"ENTER"} + Typed(program) + Keys{"ENTER", "Y"};
}

}  // namespace

DemoOutcome PrepareDemoNet(const std::string& data_dir, const DemoSources& sources,
                           const platform::Clock& clock) {
  std::filesystem::create_directories(data_dir);
  const std::string prefix = data_dir + "/";
  if (HasDefaultNet(prefix)) return DemoOutcome::kAlreadyMade;
  if (!HoldsOnlyTheMenuFile(data_dir)) return DemoOutcome::kNotEmpty;

  // What the operator puts in place: the forms, this week's nodelist and the boss's pointlist,
  // and the echomap of the net.
  CopyInto(sources.menu_file, prefix + common::kMenuFileName);
  const std::string nodelist_dir = data_dir + "/" + kNodelistFolder;
  std::filesystem::create_directories(nodelist_dir);
  CopyInto(sources.files_dir + "/" + kNodelistFileName, nodelist_dir + "/" + kNodelistFileName);
  CopyInto(sources.files_dir + "/" + kPointlistFileName, nodelist_dir + "/" + kPointlistFileName);
  CopyInto(sources.files_dir + "/" + kEchomapFileName,
           prefix + "N" + common::NetFileKey({kDemoZone, kDemoNet}) + ".MAP");

  TallymanRun tallyman(prefix, clock);
  tallyman.Session("first start", Keys{"ENTER", "X"});
  DefineNetworkAndPoints(prefix, nodelist_dir);
  ConfigureDemoNet(prefix);
  tallyman.Unattended("nodelist compilation", "NODELIST");
  tallyman.Session("balances", Keys{"ENTER", "E"} +
                                   SetBalance("1", "-15", "Dues for the first quarter") +
                                   SetBalance("4", "-30", "Dues for two quarters") +
                                   SetBalance("7", "-45", "Dues for three quarters") +
                                   SetBalance("3.1", "-5", "Point dues") +
                                   SetBalance("11", "-60", "Dues unpaid since last year") +
                                   WriteOff() + MakeExempt("0") + Keys{"ESC", "X"});
  tallyman.Session("payments and a deposit",
                   Keys{"ENTER", "R"} + Payment("1", "cash", "15") + Payment("5", "101", "30") +
                       Payment("6", "2045", "15") + Payment("12", "318", "45") +
                       Keys{"ENTER", "D", "M", "ENTER"} + Keys{"R"} + Payment("4", "377", "10") +
                       Payment("3.1", "cash", "5") + Keys{"ENTER", "X"});
  tallyman.Session("report list",
                   Keys{"ENTER", "V"} + AddReport("Financial status, all members", "TMR-0001") +
                       AddReport("Write-off list", "TMR-0002") +
                       AddReport("Financial status, active members", "TMR-0003") +
                       AddReport("Contact list (comma-separated)", "TMR-0004") + Keys{"ESC", "X"});
  return DemoOutcome::kMade;
}

}  // namespace demo

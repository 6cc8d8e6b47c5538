// make-demo as `make run` starts it: a fresh directory becomes the demo net, which tallyman opens
// on and every report program reports on; a directory already made or holding files of its own
// is left alone.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "billing/frame/billing_state.h"
#include "billing/money/deposit_record.h"
#include "billing/report_list/report_entry.h"
#include "billing/startup.h"
#include "common/records/bank_record.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/values/value_routines.h"
#include "demo/demo_net.h"
#include "platform/files/record_file.h"
#include "platform/terminal/plain_console.h"
#include "platform/terminal/script_console.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace demo {
namespace {

using testing_support::RunProgram;
using testing_support::TempDir;

// A demo made once for the tests that only read it.
class DemoNet : public ::testing::Test {
 protected:
  // make-demo runs once on a fresh "demo" subdirectory, and its result is kept for every test.
  // Each test asserts the exit status first, so a failed build reports make-demo's output.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    made_ = RunProgram(MAKE_DEMO_BINARY, {dir_->File("demo")}, {});
  }
  static void TearDownTestSuite() {
    // Deleting the TempDir removes the demo after the last test of the suite.
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Demo() { return dir_->File("demo"); }
  static std::string Prefix() { return Demo() + "/"; }

  // Looks up the node or point of 99:100 through the node index. A miss records a test failure and
  // returns a default record.
  static common::NodeRecord Node(int node, int point = 0) {
    common::NodeRecord work;
    work.address = common::NodeAddress{kDemoZone, kDemoNet, static_cast<int16_t>(node),
                                       static_cast<int16_t>(point)};
    common::NodeRecord found;
    EXPECT_TRUE(common::FindNodeRecord(Prefix(), work, found)) << node << "." << point;
    return found;
  }

  static TempDir* dir_;
  static testing_support::ProgramResult made_;
};

TempDir* DemoNet::dir_ = nullptr;
testing_support::ProgramResult DemoNet::made_;

TEST_F(DemoNet, IsTheDefaultNetWithItsNodesAndPoints) {
  ASSERT_EQ(made_.exit_status, 0) << made_.output;
  // The global record is record 1, the net's record 2, and nothing else is configured.
  common::NetConfigRecord global;
  ASSERT_TRUE(common::ReadNetConfig(Prefix(), {0, 1}, global));
  EXPECT_EQ(global.key, (common::NodeAddress{0, 0, 0, 0}));
  // Exactly two records in the file: the global record and the net's own record.
  EXPECT_EQ(dir_->Size("demo/TALLYMAN.CFG"), 2 * common::kNetConfigRecordSize);
  EXPECT_EQ(global.net_address.zone, kDemoZone);
  EXPECT_EQ(global.net_address.net, kDemoNet);
  common::NetConfigRecord net;
  ASSERT_TRUE(common::ReadNetConfig(Prefix(), {kDemoZone, kDemoNet}, net));
  EXPECT_EQ(common::TrimText(net.domain_name), kDemoNetwork);
  // 17 matches the extension of NODELIST.017, which the demo copies in.
  EXPECT_EQ(net.last_nodelist_number, 17.0f);

  for (int node = 0; node <= 12; ++node) EXPECT_NE(common::TrimText(Node(node).sysop_name), "");
  EXPECT_EQ(common::TrimText(Node(3, 1).sysop_name), "MAX CORNER");
  EXPECT_EQ(common::TrimText(Node(3, 2).sysop_name), "NELL SAIL");
  EXPECT_EQ(Node(11).system_state, 2);  // listed as Down
}

TEST_F(DemoNet, HoldsBalancesPaymentsADepositAndPaymentsStillToDeposit) {
  ASSERT_EQ(made_.exit_status, 0) << made_.output;
  // Set balances plus payments: node 1 has -15 + 15 = 0 and node 4 has -30 + 10 = -20. Nodes 5 and
  // 6 only paid, so they hold 30 and 15. Nodes 7 and 11 only had their dues set.
  const std::map<int, float> balances{{1, 0}, {4, -20}, {5, 30}, {6, 15}, {7, -45}, {11, -60}};
  for (const auto& [node, balance] : balances) EXPECT_EQ(Node(node).balance, balance) << node;
  // Node 11 is the node shown when WriteOff runs, right after its balance was set.
  EXPECT_EQ(Node(11).membership_status, 1);  // written off
  EXPECT_EQ(Node(0).billing_status, 3);      // exempt

  billing::BankRecord deposit;
  // Bank record 2 holds the deposit of the four payments entered before D: 15 + 30 + 15 + 45 =
  // 105.
  billing::ReadBankRecord(Prefix(), deposit, 2);
  EXPECT_EQ(deposit.kind, 'D');
  EXPECT_EQ(deposit.amount, 105.0f);

  platform::RecordFile pending(Prefix() + billing::kDepositFileName, billing::kDepositRecordSize);
  ASSERT_EQ(pending.RecordCount(), 2);
  float still_to_deposit = 0;
  // What is left pending are the two payments entered after the deposit, node 4's 10 and point
  // 3.1's 5, for 15 in all.
  for (int64_t number = 1; number <= 2; ++number) {
    std::array<uint8_t, billing::kDepositRecordSize> bytes{};
    pending.ReadRecord(number, bytes);
    still_to_deposit += billing::DecodeDepositRecord(bytes).amount;
  }
  EXPECT_EQ(still_to_deposit, 15.0f);
}

TEST_F(DemoNet, EveryReportProgramOfItsListReportsTheNet) {
  ASSERT_EQ(made_.exit_status, 0) << made_.output;
  const billing::ReportList list = billing::ReadReportList(Prefix());
  ASSERT_EQ(list.entry_count, 4);
  for (int slot = 1; slot <= 4; ++slot) {
    const std::string program =
        common::TrimText(billing::ReadReportEntry(Prefix(), slot)->program_name);
    // The binary's file name is the program name in lower case, for example TMR-0001 -> tmr-0001.
    // Each run is pointed at the demo through TALLYMAN, and each writes its program name plus .TXT
    // into the demo.
    std::string binary = program;
    for (char& c : binary) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto run =
        RunProgram(std::string(REPORT_BINARY_DIR) + "/" + binary, {}, {"TALLYMAN=" + Demo()});
    EXPECT_EQ(run.exit_status, 0) << program << run.output;
    // The write-off list holds the one node written off, the others the current members.
    const std::string text = dir_->Read("demo/" + program + ".TXT");
    EXPECT_NE(text.find(program == "TMR-0002" ? "KIM PIER" : "LOU LOOKOUT"), std::string::npos)
        << program;
  }
}

TEST_F(DemoNet, TallymanOpensOnItsMainMenu) {
  ASSERT_EQ(made_.exit_status, 0) << made_.output;
  billing::BillingState state;
  // With only one key, tallyman throws ScriptExhausted when it waits for the next key at the main
  // menu, leaving that screen to inspect.
  platform::ScriptConsole console({"ENTER"});
  platform::CapturingPlainConsole plain;
  platform::FixedClock clock{"01-20-2025", "10:00:00"};
  state.data_dir = Prefix();
  state.console = &console;
  state.plain = &plain;
  state.clock = &clock;
  EXPECT_THROW(billing::RunTallyman(state), platform::ScriptExhausted);
  EXPECT_NE(state.screen.RowText(2).find("Current Default Net: 99:100"), std::string::npos)
      << state.screen.RowText(2);
  EXPECT_NE(state.screen.RowText(5).find("Menu Options"), std::string::npos);
}

TEST(MakeDemo, LeavesAMadeDemoAndADirectoryOfOtherFilesAlone) {
  TempDir dir;
  // The second run must exit 0, report that nothing changed, and leave TALLYMAN.CFG byte for byte
  // as the first run wrote it.
  ASSERT_EQ(RunProgram(MAKE_DEMO_BINARY, {dir.File("demo")}, {}).exit_status, 0);
  const std::string config = dir.Read("demo/TALLYMAN.CFG");
  const auto again = RunProgram(MAKE_DEMO_BINARY, {dir.File("demo")}, {});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_NE(again.output.find("nothing changed"), std::string::npos) << again.output;
  EXPECT_EQ(dir.Read("demo/TALLYMAN.CFG"), config);

  dir.Write("notes.txt", "mine");
  // The root holds notes.txt and the demo subdirectory but no default net, so make-demo exits with
  // 1 and writes no TALLYMAN.CFG there.
  const auto other = RunProgram(MAKE_DEMO_BINARY, {dir.path()}, {});
  EXPECT_EQ(other.exit_status, 1);
  EXPECT_NE(other.output.find("nothing changed"), std::string::npos) << other.output;
  EXPECT_FALSE(dir.Exists("TALLYMAN.CFG"));
}

}  // namespace
}  // namespace demo

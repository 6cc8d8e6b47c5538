// Every money step stopped, failed or torn at each of its file operations in turn: after the
// start-up's replay every file equals that of an uninterrupted run, or (when the posting file was
// not yet in place) that of no run at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "billing/money/bank_ledger_screen.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/deposit_record.h"
#include "billing/money/money_testing.h"
#include "billing/money/node_payments.h"
#include "billing/money/posting_file.h"
#include "billing/startup.h"
#include "common/activity_log.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "common/value_routines.h"
#include "platform/failure.h"
#include "platform/file_faults.h"

namespace billing {
namespace {

constexpr common::NodeAddress kNode{3, 640, 201, 0};

struct Scenario {
  const char* name;
  std::vector<std::string> keys;
  std::function<void(TestState&)> setup;
  std::function<void(BillingState&)> body;
};

void WriteItems(TestState& t, std::initializer_list<std::pair<const char*, float>> items) {
  std::string bytes;
  for (const auto& [check, amount] : items) {
    std::array<uint8_t, kDepositRecordSize> record{};
    EncodeDepositRecord(MakeDepositRecord("3:640/201.0", check, amount), record);
    bytes.append(record.begin(), record.end());
  }
  t.dir.Write(kDepositFileName, bytes);
}

std::vector<Scenario> Scenarios() {
  return {
      {"payment lifting a cancel status",
       Keys({Typed("3:640/201"),
             {"ENTER"},
             Typed("cash"),
             {"ENTER"},
             Typed("20.05"),
             {"ENTER", "Y", "ENTER"}}),
       [](TestState& t) {
         MakeNode(t.state, kNode, -25.0f, 4, 2);
         WriteItems(t, {{"77", 12.5f}});
         t.dir.Write("N77B0.NPD", "an earlier entry\r\n");
       },
       [](BillingState& state) { ReceiveNodePayments(state); }},
      {"deposit correction",
       {"E", "ENTER", "2", "5", "ENTER", "ESC", "ESC"},
       [](TestState& t) {
         MakeNode(t.state, kNode, 30.0f);
         WriteItems(t, {{"1234", 30}, {"CASH", 5}});
         t.dir.Write("77B0.TNX", common::FixedText("an earlier note", 80));
       },
       [](BillingState& state) { DepositFundsScreen(state); }},
      {"deposit",
       {"M", "ENTER"},
       [](TestState& t) {
         MakeBankHeader(t.state, 100);
         WriteItems(t, {{"1234", 30}, {"CASH", 5.05f}});
       },
       [](BillingState& state) { DepositFundsScreen(state); }},
      {"ledger posting", Keys({{"I"}, Typed("12.50"), {"ENTER", "Y", "ESC"}}),
       [](TestState& t) { MakeBankHeader(t.state, 100); },
       [](BillingState& state) { BankLedgerScreen(state); }},
  };
}

TEST(MoneyCrash, EveryInterruptedStepIsCompletedByTheReplay) {
  for (const Scenario& scenario : Scenarios()) {
    std::map<std::string, std::string> reference;
    int64_t total = 0;
    {
      TestState t(scenario.keys);
      scenario.setup(t);
      platform::ScopedFileFaults faults;
      scenario.body(t.state);
      total = faults.operations();
      reference = FilesOf(t.dir);
    }
    ASSERT_GT(total, 5) << scenario.name;
    for (platform::FileFault fault : platform::kEveryFileFault) {
      int completed = 0;
      int untouched = 0;
      for (int64_t k = 1; k <= total; ++k) {
        TestState t(scenario.keys);
        scenario.setup(t);
        const auto before = FilesOf(t.dir);
        {
          platform::ScopedFileFaults faults;
          faults.Plan(fault, k);
          try {
            scenario.body(t.state);
            ADD_FAILURE() << scenario.name << ": ran through at " << k;
          } catch (const platform::SimulatedCrash&) {
          } catch (const platform::Failure&) {
          }
        }
        const bool left = t.dir.Exists(kPostingFileName);
        PostingReplay replay = ReplayPostingFile(t.state.data_dir);
        EXPECT_EQ(replay.found, left);
        EXPECT_TRUE(replay.nodes_to_check.empty()) << scenario.name << " at " << k;
        if (left) {
          ++completed;
          EXPECT_EQ(DifferingFiles(FilesOf(t.dir), reference), "") << scenario.name << " at " << k;
        } else {
          ++untouched;
          EXPECT_EQ(DifferingFiles(FilesOf(t.dir), before), "") << scenario.name << " at " << k;
        }
      }
      EXPECT_GT(completed, 3) << scenario.name;
      EXPECT_GT(untouched, 0) << scenario.name;
    }
  }
}

TEST(MoneyCrash, AReplayStoppedItselfIsCompletedByTheNextOne) {
  const Scenario scenario = Scenarios()[0];
  TestState t(scenario.keys);
  scenario.setup(t);
  std::map<std::string, std::string> reference;
  {
    TestState clean(scenario.keys);
    scenario.setup(clean);
    scenario.body(clean.state);
    reference = FilesOf(clean.dir);
  }
  int64_t last_write = 0;
  {
    // Stop at the posting file's deletion: every write is done, the file stays.
    TestState probe(scenario.keys);
    scenario.setup(probe);
    platform::ScopedFileFaults faults;
    scenario.body(probe.state);
    last_write = faults.operations();
  }
  {
    platform::ScopedFileFaults faults;
    faults.StopAt(last_write);
    EXPECT_THROW(scenario.body(t.state), platform::SimulatedCrash);
  }
  for (int64_t k = 1;; ++k) {
    platform::ScopedFileFaults faults;
    faults.StopAt(k);
    try {
      ReplayPostingFile(t.state.data_dir);
      break;
    } catch (const platform::SimulatedCrash&) {
    }
  }
  EXPECT_FALSE(t.dir.Exists(kPostingFileName));
  EXPECT_EQ(DifferingFiles(FilesOf(t.dir), reference), "");
}

// Stops the scenario once its posting file is in place and before its first write.
void StopPaymentAfterThePostingFile(TestState& t, const Scenario& scenario) {
  for (int64_t k = 1;; ++k) {
    TestState probe(scenario.keys);
    scenario.setup(probe);
    {
      platform::ScopedFileFaults faults;
      faults.StopAt(k);
      try {
        scenario.body(probe.state);
      } catch (const platform::SimulatedCrash&) {
      }
    }
    if (!probe.dir.Exists(kPostingFileName)) continue;
    platform::ScopedFileFaults faults;
    faults.StopAt(k);
    EXPECT_THROW(scenario.body(t.state), platform::SimulatedCrash);
    return;
  }
}

TEST(MoneyCrash, ANodeChangedBeforeTheReplayIsLeftForTheOperator) {
  const Scenario scenario = Scenarios()[0];
  TestState t(scenario.keys);
  scenario.setup(t);
  StopPaymentAfterThePostingFile(t, scenario);
  // The companion processor writes the node meanwhile.
  MakeNode(t.state, kNode, -40.0f, 4, 2);
  PostingReplay replay = ReplayPostingFile(t.state.data_dir);
  ASSERT_EQ(replay.nodes_to_check.size(), 1u);
  EXPECT_EQ(replay.nodes_to_check[0], "node 3:640/201.0, payment of $20.05");
  EXPECT_EQ(ReadNode(t.state, kNode).balance, -40.0f);
  // The payment itself is recorded for the deposit and the companion processor.
  EXPECT_EQ(t.dir.Size(kDepositFileName), 2 * kDepositRecordSize);
  EXPECT_NE(t.dir.Read("N77B0.NPD").find("OKNOW"), std::string::npos);
}

TEST(MoneyCrash, StartUpCompletesTheLeftoverPostingFirstAndSaysSo) {
  const Scenario scenario = Scenarios()[0];
  TestState t(scenario.keys);
  scenario.setup(t);
  StopPaymentAfterThePostingFile(t, scenario);
  MakeNode(t.state, kNode, -40.0f, 4, 2);
  // The program starts again on the crashed run's directory; no key: the box waits.
  platform::ScriptConsole console;
  t.state.console = &console;
  RunToKeyWait([&] { RunTallyman(t.state); });
  EXPECT_FALSE(t.dir.Exists(kPostingFileName));
  const std::string log = t.dir.Read(common::kLogFileName);
  EXPECT_NE(log.find("03-07-93 14:05:09 > Unfinished posting completed\r\n"), std::string::npos);
  EXPECT_NE(log.find("                 Check by hand: node 3:640/201.0, payment of $20.05\r\n"),
            std::string::npos);
  bool box = false;
  for (int row = 1; row <= 25; ++row) {
    if (t.state.screen.RowText(row).find("node 3:640/201.0, payment of $20.05") !=
        std::string::npos) {
      box = true;
    }
  }
  EXPECT_TRUE(box) << t.state.screen.Dump();
}

TEST(MoneyCrash, AnUnattendedStartCompletesTheLeftoverPostingWithoutWaiting) {
  const Scenario scenario = Scenarios()[2];
  TestState t(scenario.keys);
  scenario.setup(t);
  StopPaymentAfterThePostingFile(t, scenario);
  EXPECT_TRUE(t.dir.Exists(kPostingFileName));
  platform::ScriptConsole console;
  t.state.console = &console;
  t.state.command_line = "NODELIST";
  RunToKeyWait([&] { RunTallyman(t.state); });
  EXPECT_FALSE(t.dir.Exists(kPostingFileName));
  EXPECT_FALSE(t.dir.Exists(kDepositFileName));
  EXPECT_NE(t.dir.Read(common::kLogFileName).find("> Unfinished posting completed"),
            std::string::npos);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(t.state.screen.RowText(row).find("Press any key"), std::string::npos);
  }
}

}  // namespace
}  // namespace billing

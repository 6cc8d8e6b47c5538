// Every money step stopped, failed or torn at each of its file operations in turn: after the
// start-up's replay every file equals that of an uninterrupted run, or (when the posting file was
// not yet in place) that of no run at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>

#include "billing/money/bank_ledger_screen.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/deposit_record.h"
#include "billing/money/money_testing.h"
#include "billing/money/node_payments.h"
#include "billing/posting/posting_file.h"
#include "billing/startup.h"
#include "common/activity_log.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"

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
    std::optional<TestState> t;
    std::map<std::string, std::string> before;
    auto setup = [&] {
      t.emplace(scenario.keys);
      scenario.setup(*t);
      before = FilesOf(t->dir);
    };
    auto body = [&] { scenario.body(t->state); };
    setup();
    body();
    const std::map<std::string, std::string> reference = FilesOf(t->dir);
    std::map<platform::FileFault, int> completed;
    std::map<platform::FileFault, int> untouched;
    const int64_t total =
        testing_support::SweepFileFaults(setup, body, [&](const testing_support::FaultedRun& run) {
          const bool left = t->dir.Exists(kPostingFileName);
          PostingReplay replay = ReplayPostingFile(t->state.data_dir);
          EXPECT_EQ(replay.found, left) << scenario.name;
          EXPECT_TRUE(replay.left_to_check.empty()) << scenario.name;
          if (left) {
            ++completed[run.fault];
            EXPECT_EQ(DifferingFiles(FilesOf(t->dir), reference), "") << scenario.name;
          } else {
            ++untouched[run.fault];
            EXPECT_EQ(DifferingFiles(FilesOf(t->dir), before), "") << scenario.name;
          }
        });
    EXPECT_GT(total, 5) << scenario.name;
    for (platform::FileFault fault : platform::kEveryFileFault) {
      EXPECT_GT(completed[fault], 3)
          << scenario.name << ", " << testing_support::FileFaultName(fault);
      EXPECT_GT(untouched[fault], 0)
          << scenario.name << ", " << testing_support::FileFaultName(fault);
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
  ASSERT_EQ(replay.left_to_check.nodes.size(), 1u);
  EXPECT_EQ(replay.left_to_check.nodes[0], "node 3:640/201.0, payment of $20.05");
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

// A run stopped or failed at any step, then the companion processor empties the queue before the
// next start: the payment's entries reach it once, or (when the program cannot tell whether the
// queue it took held them) never, and the start-up names them for the operator. Never twice.
TEST(MoneyCrash, AQueueEmptiedBeforeTheReplayNeverGetsAnEntryTwice) {
  const char kEntryLine[] = "CASH\r\n";
  const char kCheckText[] = "N77B0.NPD: OKNOW and CASH entries of 3:640/201.0, payment of $20.05";
  auto count = [](const std::string& text, std::string_view line) {
    int found = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      ++found;
    }
    return found;
  };
  const Scenario scenario = Scenarios()[0];
  std::optional<TestState> t;
  int named = 0;
  testing_support::SweepFileFaults(
      [&] {
        t.emplace(scenario.keys);
        scenario.setup(*t);
      },
      [&] { scenario.body(t->state); },
      [&](const testing_support::FaultedRun&) {
        const bool left = t->dir.Exists(kPostingFileName);
        // The companion processor takes the whole queue away.
        const std::string taken = QueueText(t->dir, {3, 640});
        t->dir.Write("N77B0.NPD", "");
        const PostingReplay replay = ReplayPostingFile(t->state.data_dir);
        const int entries =
            count(taken, kEntryLine) + count(QueueText(t->dir, {3, 640}), kEntryLine);
        EXPECT_LE(entries, 1);
        if (!left) {
          EXPECT_EQ(entries, 0);
          EXPECT_EQ(ReadNode(t->state, kNode).balance, -25.0f);
        } else if (replay.left_to_check.empty()) {
          EXPECT_EQ(entries, 1);
        } else {
          ++named;
          EXPECT_EQ(replay.left_to_check.queue_entries, std::vector<std::string>{kCheckText});
        }
        if (left) {
          EXPECT_EQ(ReadNode(t->state, kNode).balance, -4.95f);
        }
      });
  EXPECT_GT(named, 0);
}

// The posting file a payment leaves when its run stops after storing it, before its first write.
struct LeftPosting {
  explicit LeftPosting(const Scenario& scenario) : t(scenario.keys) {
    scenario.setup(t);
    StopPaymentAfterThePostingFile(t, scenario);
    bytes = t.dir.Read(kPostingFileName);
    ::unlink(t.dir.File(kPostingFileName).c_str());
    files = FilesOf(t.dir);
  }
  TestState t;
  std::string bytes;
  std::map<std::string, std::string> files;  // without the posting file
};

TEST(MoneyCrash, EverySingleBitFlipOfARealPostingFileIsRefusedWithNothingWritten) {
  // A deposit's: the ledger entry, the ledger's header and the deletion of DEPOSIT.DAT.
  LeftPosting left(Scenarios()[2]);
  ASSERT_GT(left.bytes.size(), 100u);
  for (size_t bit = 0; bit < left.bytes.size() * 8; ++bit) {
    std::string flipped = left.bytes;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    left.t.dir.Write(kPostingFileName, flipped);
    platform::ScopedFileFaults faults;  // counts every change of a file
    const PostingReplay replay = ReplayPostingFile(left.t.state.data_dir);
    ASSERT_TRUE(replay.refused) << bit;
    ASSERT_EQ(faults.operations(), 1) << bit;  // the rename to TALLPOST.BAD only
    ASSERT_EQ(left.t.dir.Read(kBadPostingFileName), flipped) << bit;
  }
  std::map<std::string, std::string> files = FilesOf(left.t.dir);
  files.erase(kBadPostingFileName);
  EXPECT_EQ(DifferingFiles(files, left.files), "");
  // The same file unflipped is carried out.
  left.t.dir.Write(kPostingFileName, left.bytes);
  EXPECT_FALSE(ReplayPostingFile(left.t.state.data_dir).refused);
  EXPECT_FALSE(left.t.dir.Exists(kDepositFileName));
}

TEST(MoneyCrash, AStartWithARefusedPostingFileNamesItAndGoesOn) {
  struct Case {
    const char* what;
    std::function<void(Posting&)> damage;
  } cases[] = {
      {"a step at 2^62", [](Posting& p) { p.steps[1].offset = int64_t{1} << 62; }},
      {"a step at 2^40", [](Posting& p) { p.steps[1].offset = int64_t{1} << 40; }},
      {"a node step beyond its file", [](Posting& p) { p.steps[0].offset = 1 << 20; }},
      {"the name \".\"", [](Posting& p) { p.steps[1].file_name = "."; }},
      {"a name with \"/\"", [](Posting& p) { p.steps[1].file_name = "../DEPOSIT.DAT"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeftPosting left(Scenarios()[0]);
    std::optional<Posting> posting = DecodePosting(left.bytes);
    ASSERT_TRUE(posting);
    c.damage(*posting);
    left.t.dir.Write(kPostingFileName, EncodePosting(*posting));
    // The program starts again: the box, a key, then the title screen waits.
    platform::ScriptConsole console({"ESC"});
    left.t.state.console = &console;
    RunToKeyWait([&] { RunTallyman(left.t.state); });
    EXPECT_FALSE(left.t.dir.Exists(kPostingFileName));
    EXPECT_TRUE(left.t.dir.Exists(kBadPostingFileName));
    std::map<std::string, std::string> files = FilesOf(left.t.dir);
    for (const char* name : {kBadPostingFileName, common::kLogFileName, "TALLYMAN.LCK",
                             "DOMAIN.DAT", "POINTNET.DAT", "TALLBANK.DAT"}) {
      files.erase(name);
      left.files.erase(name);
    }
    EXPECT_EQ(DifferingFiles(files, left.files), "");
    const std::string log = left.t.dir.Read(common::kLogFileName);
    EXPECT_NE(log.find("03-07-93 14:05:09 > Unfinished posting TALLPOST.PST failed its check: "
                       "nothing of it carried out, kept as TALLPOST.BAD\r\n"
                       "                 Check by hand the last payment, deposit, ledger entry "
                       "or balance change before the stop"),
              std::string::npos)
        << log;
    // The box has gone and the start went on to the title screen.
    EXPECT_EQ(left.t.state.screen.Dump().find("TALLPOST"), std::string::npos);
    EXPECT_NE(left.t.state.screen.Dump().find("TALLYWIDE SYSTEM"), std::string::npos);
  }
}

TEST(MoneyCrash, TheBoxOfARefusedPostingFileNamesItAndWhatToCheck) {
  LeftPosting left(Scenarios()[0]);
  left.t.dir.Write(kPostingFileName, "TALLPOST");
  platform::ScriptConsole console;
  left.t.state.console = &console;
  RunToKeyWait([&] { RunTallyman(left.t.state); });
  const std::string screen = left.t.state.screen.Dump();
  for (const char* text :
       {"TALLPOST.PST", "TALLPOST.BAD", "DEPOSIT.DAT, TALLBANK.DAT", "Press any key to continue"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
}

}  // namespace
}  // namespace billing

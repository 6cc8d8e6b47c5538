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
#include "testing/screen_golden.h"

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
          EXPECT_TRUE(replay.left_to_check.nodes.empty()) << scenario.name;
          if (left) {
            ++completed[run.fault];
            std::map<std::string, std::string> files = FilesOf(t->dir);
            std::map<std::string, std::string> expected = reference;
            if (!replay.left_to_check.queue_entries.empty()) {
              // Stopped after the append was marked started and before its first byte, on a
              // queue that was empty or absent: a queue the companion processor emptied looks
              // the same, so the entry is named instead (see AQueueTakenAfterAKill...). The
              // queue holds no more than before.
              EXPECT_EQ(QueueText(t->dir, {3, 640}), "") << scenario.name;
              files.erase("N77B0.NPD");
              expected.erase("N77B0.NPD");
            }
            EXPECT_EQ(DifferingFiles(files, expected), "") << scenario.name;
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

// As it was found: the program killed at each file operation of a payment (the fault seam's stop,
// which ends the run there as a kill would, or a torn write), on a net whose queue was absent or
// empty before it, as it is after each run of the companion processor; the processor then takes
// the queue (empties or removes it) before the next start. The entries reach the processor once
// at most, and whenever the start cannot tell whether they did, its box and the log name them.
TEST(MoneyCrash, AQueueTakenAfterAKillNeverGetsAnEntryTwiceAndEveryDoubtIsNamed) {
  const char kCheckText[] = "N77B0.NPD: OKNOW and CASH entries of 3:640/201.0, payment of $20.05";
  auto count = [](const std::string& text) {
    int found = 0;
    for (size_t at = text.find("CASH\r\n"); at != std::string::npos;
         at = text.find("CASH\r\n", at + 1)) {
      ++found;
    }
    return found;
  };
  const Scenario payment = Scenarios()[0];
  for (const bool absent_before : {true, false}) {
    for (const bool removed : {true, false}) {
      SCOPED_TRACE(std::string(absent_before ? "no queue" : "an empty queue") + " before, " +
                   (removed ? "removed" : "emptied") + " after the kill");
      std::optional<TestState> t;
      int named = 0;
      int made_at_the_start = 0;
      testing_support::SweepFileFaults(
          [&] {
            t.emplace(payment.keys);
            MakeNode(t->state, kNode, -25.0f, 4, 2);
            WriteItems(*t, {{"77", 12.5f}});
            if (!absent_before) t->dir.Write("N77B0.NPD", "");
          },
          [&] { payment.body(t->state); },
          [&](const testing_support::FaultedRun&) {
            const bool left = t->dir.Exists(kPostingFileName);
            const std::string taken = QueueText(t->dir, {3, 640});
            if (removed) {
              ::unlink(t->dir.File("N77B0.NPD").c_str());
            } else if (t->dir.Exists("N77B0.NPD")) {
              t->dir.Write("N77B0.NPD", "");
            }
            // The next start, at the screen: a box, if any, waits for its key.
            platform::ScriptConsole console;
            t->state.console = &console;
            RunToKeyWait([&] { RunTallyman(t->state); });
            const std::string after = QueueText(t->dir, {3, 640});
            const int entries = count(taken) + count(after);
            const bool in_log =
                t->dir.Read(common::kLogFileName)
                    .find(std::string("Check by hand: ") + kCheckText) != std::string::npos;
            const std::string screen = t->state.screen.Dump();
            const bool on_screen =
                screen.find("N77B0.NPD: OKNOW and CASH entries of 3:640/201.0, payment of") !=
                    std::string::npos &&
                screen.find("    $20.05") != std::string::npos;
            EXPECT_EQ(in_log, on_screen) << screen;
            EXPECT_LE(entries, 1);
            if (!left) {
              EXPECT_EQ(entries, 0);
              EXPECT_FALSE(in_log);
              EXPECT_EQ(ReadNode(t->state, kNode).balance, -25.0f);
              return;
            }
            EXPECT_EQ(ReadNode(t->state, kNode).balance, -4.95f);
            if (in_log) {
              ++named;
            } else {
              EXPECT_EQ(entries, 1);
              if (count(after) == 1) ++made_at_the_start;
            }
          });
      EXPECT_GT(named, 0);
      EXPECT_GT(made_at_the_start, 0);
    }
  }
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
    {
      platform::ScopedFileFaults faults;  // counts every change of a file
      const PostingReplay replay = ReplayPostingFile(left.t.state.data_dir);
      ASSERT_TRUE(replay.refused) << bit;
      ASSERT_EQ(faults.operations(), 1) << bit;  // the rename to TALLPOST.BAD only
    }
    ASSERT_EQ(left.t.dir.Read(kBadPostingFileName), flipped) << bit;
    ::unlink(left.t.dir.File(kBadPostingFileName).c_str());
  }
  EXPECT_EQ(DifferingFiles(FilesOf(left.t.dir), left.files), "");
  // The same file unflipped is carried out.
  left.t.dir.Write(kPostingFileName, left.bytes);
  EXPECT_FALSE(ReplayPostingFile(left.t.state.data_dir).refused);
  EXPECT_FALSE(left.t.dir.Exists(kDepositFileName));
}

constexpr char kRefusedLogLines[] =
    "03-07-93 14:05:09 > Unfinished posting TALLPOST.PST failed its check: nothing of it carried "
    "out, kept as TALLPOST.BAD\r\n"
    "                 Check by hand the last payment, deposit, ledger entry or balance change "
    "before the stop: the node's balance and history, DEPOSIT.DAT, TALLBANK.DAT and the net's "
    "queue N77B0.NPD\r\n";

// A payment's posting file with a right check value, edited to do what no money step does, or
// damaged so that it cannot be read: the start carries out nothing of it and every file stays as
// it was, byte for byte.
TEST(MoneyCrash, AStartWithARefusedPostingFileNamesItAndGoesOn) {
  struct Case {
    const char* what;
    std::function<void(Posting&)> damage;
  } cases[] = {
      {"a step at 2^62", [](Posting& p) { p.steps[1].offset = int64_t{1} << 62; }},
      {"a step at 2^40 records", [](Posting& p) { p.steps[1].offset = int64_t{33} << 40; }},
      {"a node step beyond its file", [](Posting& p) { p.steps[0].offset = 1 << 20; }},
      {"a queue step beyond the queue's end", [](Posting& p) { p.steps[2].offset = 1 << 20; }},
      {"the name \".\"", [](Posting& p) { p.steps[1].file_name = "."; }},
      {"a name with \"/\"", [](Posting& p) { p.steps[1].file_name = "../DEPOSIT.DAT"; }},
      {"deleting TALLBANK.DAT", [](Posting& p) { p.Delete("TALLBANK.DAT"); }},
      {"deleting the node file", [](Posting& p) { p.Delete("N77B0.NOD"); }},
      {"deleting the index", [](Posting& p) { p.Delete("N77B0.IDX"); }},
      {"deleting the menu file", [](Posting& p) { p.Delete("TALLYMAN.MNU"); }},
      {"overwriting TALLYMAN.CFG", [](Posting& p) { p.Write("TALLYMAN.CFG", 0, "x"); }},
      {"overwriting DOMAIN.DAT", [](Posting& p) { p.Write("DOMAIN.DAT", 0, "x"); }},
      {"creating a new file", [](Posting& p) { p.Write("NEW.DAT", 0, std::string(33, 'x')); }},
      {"the deposit item written to the node file",
       [](Posting& p) { p.steps[1].file_name = "N77B0.NOD"; }},
      {"the node step on the ledger", [](Posting& p) { p.steps[0].file_name = "TALLBANK.DAT"; }},
      {"the queue entry appended to the log",
       [](Posting& p) { p.steps[2].file_name = "TALLYMAN.LOG"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeftPosting left(Scenarios()[0]);
    // The files a foreign step could name, as a data directory in use has them.
    MakeBankHeader(left.t.state, 299000.0f);
    left.t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\n");
    left.t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
    left.t.dir.Write("TALLYMAN.MNU", "the menu file");
    std::map<std::string, std::string> before = FilesOf(left.t.dir);
    std::optional<Posting> posting = DecodePosting(left.bytes);
    ASSERT_TRUE(posting);
    c.damage(*posting);
    left.t.dir.Write(kPostingFileName, EncodePosting(*posting));
    // The program starts again: the box, a key, then the title screen waits.
    platform::ScriptConsole console({"ESC"});
    left.t.state.console = &console;
    RunToKeyWait([&] { RunTallyman(left.t.state); });
    EXPECT_FALSE(left.t.dir.Exists(kPostingFileName));
    EXPECT_EQ(left.t.dir.Read(kBadPostingFileName), EncodePosting(*posting));
    std::map<std::string, std::string> files = FilesOf(left.t.dir);
    for (const char* name : {kBadPostingFileName, common::kLogFileName, "TALLYMAN.LCK"}) {
      files.erase(name);
      before.erase(name);
    }
    EXPECT_EQ(DifferingFiles(files, before), "");
    const std::string log = left.t.dir.Read(common::kLogFileName);
    EXPECT_NE(log.find(kRefusedLogLines), std::string::npos) << log;
    EXPECT_EQ(log.find("completed"), std::string::npos) << log;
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
  left.t.state.screen = platform::Screen();  // a new run's screen
  RunToKeyWait([&] { RunTallyman(left.t.state); });
  testing_support::ExpectScreenGolden(left.t.state.screen,
                                      "billing/money/testdata/posting_file_refused");
}

// The first bad posting file is the only record of which step was left half done: the second
// one goes beside it, and the box and the log name it.
TEST(MoneyCrash, ASecondRefusedPostingFileIsKeptBesideTheFirst) {
  LeftPosting left(Scenarios()[0]);
  left.t.dir.Write(kBadPostingFileName, "the first one");
  left.t.dir.Write(kPostingFileName, "the second one");
  platform::ScriptConsole console;
  left.t.state.console = &console;
  RunToKeyWait([&] { RunTallyman(left.t.state); });
  EXPECT_EQ(left.t.dir.Read(kBadPostingFileName), "the first one");
  EXPECT_EQ(left.t.dir.Read("TALLPOST.BA1"), "the second one");
  EXPECT_NE(left.t.state.screen.Dump().find("kept as TALLPOST.BA1."), std::string::npos)
      << left.t.state.screen.Dump();
  EXPECT_NE(left.t.dir.Read(common::kLogFileName).find("kept as TALLPOST.BA1\r\n"),
            std::string::npos);
}

// cron mails what an unattended run says on standard error: a refused posting file, and the
// entries a completed one left to check by hand, are said there besides the log.
TEST(MoneyCrash, AnUnattendedStartSaysWhatToCheckOnStandardError) {
  {
    LeftPosting left(Scenarios()[0]);
    left.t.dir.Write(kPostingFileName, "TALLPOST");
    left.t.state.command_line = "NODELIST";
    RunToKeyWait([&] { RunTallyman(left.t.state); });
    EXPECT_EQ(left.t.errors.str(),
              "tallyman: Unfinished posting TALLPOST.PST failed its check: nothing of it carried "
              "out, kept as TALLPOST.BAD; check by hand the last payment, deposit, ledger entry "
              "or balance change before the stop: the node's balance and history, DEPOSIT.DAT, "
              "TALLBANK.DAT and the net's queue N77B0.NPD\n");
  }
  {
    const Scenario scenario = Scenarios()[0];
    TestState t(scenario.keys);
    scenario.setup(t);
    StopPaymentAfterThePostingFile(t, scenario);
    MakeNode(t.state, kNode, -40.0f, 4, 2);  // the companion processor wrote the node meanwhile
    t.state.command_line = "NODELIST";
    RunToKeyWait([&] { RunTallyman(t.state); });
    EXPECT_EQ(t.errors.str(),
              "tallyman: Unfinished posting completed; check by hand: node 3:640/201.0, payment "
              "of $20.05\n");
  }
  {
    // A text from the file never reaches a terminal as a control sequence.
    LeftPosting left(Scenarios()[0]);
    std::optional<Posting> posting = DecodePosting(left.bytes);
    ASSERT_TRUE(posting);
    posting->steps[0].check_text =
        "node \x1b[2J\x9b"
        "2J";
    left.t.dir.Write(kPostingFileName, EncodePosting(*posting));
    MakeNode(left.t.state, kNode, -40.0f, 4, 2);
    left.t.state.command_line = "NODELIST";
    RunToKeyWait([&] { RunTallyman(left.t.state); });
    EXPECT_EQ(left.t.errors.str(),
              "tallyman: Unfinished posting completed; check by hand: node ?[2J?2J\n");
  }
}

}  // namespace
}  // namespace billing

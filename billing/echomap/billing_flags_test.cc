/*
 * Drives ForceNodeBilling with scripted keystrokes over a test net, 2:250, holding nodes 201 and
 * 5, then checks the stored records, the file bytes and the screen. FlagRun builds that net and
 * keeps the node file's bytes, so a run that must store nothing is checked byte for byte. A script
 * that runs out at a prompt throws ScriptExhausted, which lets a test inspect the screen
 * mid-dialog. WritingConsole stores a change between two keys to show that the flag write re-reads
 * the record.
 */
#include "billing/echomap/billing_flags.h"

#include <gtest/gtest.h>

#include <functional>

#include "billing/echomap/echomap_test_net.h"
#include "billing/node_database/node_database_writer.h"
#include "common/values/value_routines.h"
#include "platform/terminal/script_console.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using common::NodeAddress;

// A part longer than one character with none of -/.: in it is taken as a key name such as ENTER or
// ESC. Any other part is typed one character at a time, so 1:134/13401 becomes eleven keys. The
// part 201 is listed so that it is typed rather than taken as a name.
std::vector<std::string> Keys(std::initializer_list<std::string> parts) {
  std::vector<std::string> keys;
  for (const std::string& part : parts) {
    if (part.size() > 1 && part != "3-1-93" && part != "201" &&
        part.find_first_of("-/.:") == std::string::npos) {
      keys.push_back(part);  // a key name
    } else {
      for (char c : part) keys.emplace_back(1, c);
    }
  }
  return keys;
}

struct FlagRun {
  // Every run starts from the same two nodes, with the file's bytes kept for later comparison.
  explicit FlagRun(std::vector<std::string> keys) : t(std::move(keys)) {
    t.state.current_net = common::ZoneNet{2.0f, 250.0f};
    StoreTestNodes(t, {{2, 250, 201, 0}, {2, 250, 5, 0}});
    before = NodeFileBytes(t);
  }
  TestState t;
  std::string before;
};

TEST(ForceNodeBilling, AYesFlagsTheNodeOfTheCurrentNet) {
  // The last ENTER submits an empty address, which ends the dialog. A keys_left of 0 shows that
  // nothing beyond it was read.
  FlagRun run(Keys({"201", "ENTER", "y", "ENTER"}));
  ForceNodeBilling(run.t.state, kForceBillingMode);
  const common::NodeRecord stored = StoredNode(run.t, {2, 250, 201, 0});
  EXPECT_EQ(stored.force_billing, -1);
  EXPECT_EQ(stored.statement_requested, 0);
  EXPECT_EQ(run.t.console.keys_left(), 0u);
}

// The dialog as it waits for the answer to its question.
platform::Screen AtTheQuestion(int mode) {
  FlagRun run(Keys({"201", "ENTER"}));
  // The script ends at the Y/N question, so reading the next key throws, and the screen is
  // returned as it stood there.
  EXPECT_THROW(ForceNodeBilling(run.t.state, mode), platform::ScriptExhausted);
  return run.t.state.screen;
}

TEST(ForceNodeBilling, TheQuestionShowsTheSysopUnderTheAddress) {
  platform::Screen billing = AtTheQuestion(kForceBillingMode);
  EXPECT_EQ(billing.TextAt(11, 31, 18), "FORCE NODE BILLING");
  EXPECT_EQ(billing.TextAt(13, 15, 16), "Node Number: 201");
  // The sysop name follows 13 spaces, which put it under the typed address.
  EXPECT_EQ(billing.TextAt(14, 15, 23), "             Sysop 201 ");
  EXPECT_EQ(billing.TextAt(15, 15, 32), "Force billing for this member?  ");
  EXPECT_NE(billing.RowText(25).find("Do you wish to bill the member at this address now?"),
            std::string::npos);
  platform::Screen statement = AtTheQuestion(kReissueStatementMode);
  EXPECT_EQ(statement.TextAt(11, 29, 22), "REISSUE NODE STATEMENT");
  EXPECT_EQ(statement.TextAt(15, 15, 32), "Issue statement to this member? ");
  EXPECT_EQ(statement.CellAt(15, 15).foreground, 11);
  EXPECT_EQ(statement.CellAt(14, 28).foreground, 15);
}

TEST(ForceNodeBilling, AddressesThatNameNoLiveNodeAreRefused) {
  // Each text is followed by two ENTERs: one submits the address, and after the message the other
  // submits an empty address, which ends the run.
  for (const char* typed : {"N/A", "2:250/40000", "77", "2.5:250/5", "201.x"}) {
    std::vector<std::string> keys;
    for (char c : std::string(typed)) keys.emplace_back(1, c);
    keys.push_back("ENTER");
    keys.push_back("ENTER");
    FlagRun run(keys);
    ForceNodeBilling(run.t.state, kForceBillingMode);
    EXPECT_EQ(NodeFileBytes(run.t), run.before) << typed;
    EXPECT_EQ(run.t.state.screen.TextAt(24, 28, 24), "That node is not active!") << typed;
  }
}

// Real nodelists hold nodes above 9,999 (1:134/13401), which the database has no slot for; a
// message for another address after it leaves nothing of it behind.
TEST(ForceNodeBilling, ANodeAbove9999IsRefusedForWhatTheDatabaseHolds) {
  for (int mode : {kForceBillingMode, kReissueStatementMode}) {
    FlagRun run(Keys({"1:134/13401", "ENTER"}));
    EXPECT_THROW(ForceNodeBilling(run.t.state, mode), platform::ScriptExhausted);
    EXPECT_EQ(common::TrimText(run.t.state.screen.RowText(24)),
              "The database holds node numbers up to 9,999");
    // 2:250/10000 brings the database-limit message, then 2:250/77 the shorter "not active" one.
    // The trimmed row holds only the latter, so the row was cleared between them.
    FlagRun after(Keys({"2:250/10000", "ENTER", "2:250/77", "ENTER"}));
    EXPECT_THROW(ForceNodeBilling(after.t.state, mode), platform::ScriptExhausted);
    EXPECT_EQ(common::TrimText(after.t.state.screen.RowText(24)), "That node is not active!");
    EXPECT_EQ(NodeFileBytes(after.t), after.before);
  }
}

TEST(ForceNodeBilling, AStatementNeedsAWholeDateEndedWithEnter) {
  // The date is typed one key per character. ENTER accepts it, and the last ENTER ends the dialog
  // at an empty address.
  FlagRun run(Keys({"201", "ENTER", "Y", "3-1-93", "ENTER", "ENTER"}));
  ForceNodeBilling(run.t.state, kReissueStatementMode);
  const common::NodeRecord stored = StoredNode(run.t, {2, 250, 201, 0});
  EXPECT_EQ(stored.statement_requested, -1);
  EXPECT_EQ(stored.statement_from_day, static_cast<double>(common::DateToDayNumber("03-01-93")));
  EXPECT_EQ(stored.force_billing, 0);

  struct Case {
    const char* name;
    std::vector<std::string> keys;
  } unchanged[] = {
      {"no", Keys({"201", "ENTER", "N", "ENTER"})},
      {"escape at the question", Keys({"201", "ENTER", "ESC", "ENTER"})},
      {"escape at the date", Keys({"201", "ENTER", "Y", "3-1-93", "ESC", "ENTER"})},
      {"a short year, then escape", Keys({"201", "ENTER", "Y", "3-1-9", "ENTER", "ESC", "ENTER"})},
      {"no such month, then escape", Keys({"201", "ENTER", "Y", "1", "3", "-", "4", "5", "-", "9",
                                           "3", "ENTER", "ESC", "ENTER"})},
  };
  // Each case ends with an ENTER at an empty address. The file must be byte-identical, and every
  // key must be used, including the ESC after a rejected date.
  for (const Case& c : unchanged) {
    FlagRun other(c.keys);
    ForceNodeBilling(other.t.state, kReissueStatementMode);
    EXPECT_EQ(NodeFileBytes(other.t), other.before) << c.name;
    EXPECT_EQ(other.t.console.keys_left(), 0u) << c.name;
  }
}

// After each answer the box is emptied for the next address, and row 24 says what the answer
// did: the operator never looks at an empty box wondering whether anything was stored.
TEST(ForceNodeBilling, EachAnswerIsFollowedByALineSayingWhatWasDone) {
  struct Case {
    int mode;
    std::vector<std::string> keys;
    std::string done;
  } cases[] = {
      {kForceBillingMode, Keys({"201", "ENTER", "Y"}), "Node 2:250/201.0 flagged to be billed now"},
      {kForceBillingMode, Keys({"201", "ENTER", "N"}), "Node 2:250/201.0 not flagged for billing"},
      {kForceBillingMode, Keys({"201", "ENTER", "ESC"}),
       "Node 2:250/201.0 not flagged for billing"},
      {kReissueStatementMode, Keys({"201", "ENTER", "Y", "3-1-93", "ENTER"}),
       "Statement from 03-01-93 requested for node 2:250/201.0"},
      {kReissueStatementMode, Keys({"201", "ENTER", "N"}),
       "No statement requested for node 2:250/201.0"},
      {kReissueStatementMode, Keys({"201", "ENTER", "Y", "3-1-93", "ESC"}),
       "No statement requested for node 2:250/201.0"},
  };
  for (const Case& c : cases) {
    FlagRun run(c.keys);
    // The run stops where the dialog waits for a key after the answer, that is, at the next
    // address prompt.
    EXPECT_TRUE(testing_support::RunToKeyWait([&] { ForceNodeBilling(run.t.state, c.mode); }));
    const platform::Screen& screen = run.t.state.screen;
    // Waiting for the next address, with the line centred on row 24.
    EXPECT_EQ(screen.TextAt(13, 15, 13), "Node Number: ");
    EXPECT_EQ(common::TrimText(screen.TextAt(13, 28, 15)), "");
    EXPECT_EQ(common::TrimText(screen.RowText(24)), c.done);
    // The line starts at column 40 less half its length. For example, the 41-character
    // force-billing line starts at column 20.
    EXPECT_EQ(screen.TextAt(24, 40 - static_cast<int>(c.done.size() / 2),
                            static_cast<int>(c.done.size())),
              c.done);
  }
}

// Another writer (the companion processor) stores the record while a key is awaited.
class WritingConsole : public platform::Console {
 public:
  WritingConsole(platform::Console& keys, size_t write_before_key, std::function<void()> write)
      : keys_(keys), write_before_key_(write_before_key), write_(std::move(write)) {}
  void Show(const platform::Screen& screen) override { keys_.Show(screen); }
  platform::KeyStroke WaitKey() override {
    // Keys are counted from 1; write_ runs just before the key numbered write_before_key_ is
    // handed over.
    if (++keys_read_ == write_before_key_) write_();
    return keys_.WaitKey();
  }

 private:
  platform::Console& keys_;
  size_t write_before_key_;
  std::function<void()> write_;
  size_t keys_read_ = 0;
};

TEST(ForceNodeBilling, TheFlagGoesOntoTheRecordAsStoredAtTheWrite) {
  FlagRun run(Keys({"201", "ENTER", "Y", "ENTER"}));
  // Between the lookup (after ENTER, key 4) and the answer (key 5) the balance changes.
  WritingConsole console(run.t.console, 5, [&run] {
    // A separate state writes the stored record back with a balance of 12.5, as another program
    // would.
    BillingState other = BillingState();
    other.data_dir = run.t.state.data_dir;
    other.node_work_record = StoredNode(run.t, {2, 250, 201, 0});
    other.node_work_record.balance = 12.5f;
    WriteNodeRecord(other, WriteMode::kAddOrReplace);
  });
  run.t.state.console = &console;
  ForceNodeBilling(run.t.state, kForceBillingMode);
  const common::NodeRecord stored = StoredNode(run.t, {2, 250, 201, 0});
  EXPECT_EQ(stored.force_billing, -1);
  // The balance of 12.5 survives because the flag was set on the record re-read at the write.
  // Writing the copy from the first lookup would have put the old balance back.
  EXPECT_EQ(stored.balance, 12.5f);
}

}  // namespace
}  // namespace billing

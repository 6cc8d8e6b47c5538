// Every item of tallyman's main menu walked in a real terminal (tmux), as an operator meets it:
// each walk starts on a fresh demo data directory made by make-demo, types its keys, waits for
// what the screen must show, and checks the files the item changes and that no other file
// changed. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/numbers/money.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"
#include "testing/terminal_session.h"

namespace testing_support {
namespace {

// The demo net of make-demo.
constexpr int16_t kZone = 99;
constexpr int16_t kNet = 100;
constexpr char kNodeFile[] = "NF1B94.NOD";
constexpr char kQueueFile[] = "NF1B94.NPD";
constexpr char kNoteFile[] = "F1B94.TNX";
constexpr char kBankFile[] = "TALLBANK.DAT";
constexpr char kDepositFile[] = "DEPOSIT.DAT";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The regular files of a directory by name with their bytes.
std::map<std::string, std::string> FilesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    }
  }
  return files;
}

// The names of the files added, removed or changed between two such values.
std::set<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                   const std::map<std::string, std::string>& after) {
  std::set<std::string> changed;
  for (const auto& [name, bytes] : before) {
    auto found = after.find(name);
    if (found == after.end() || found->second != bytes) changed.insert(name);
  }
  for (const auto& [name, bytes] : after) {
    if (!before.contains(name)) changed.insert(name);
  }
  return changed;
}

class MenuWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TerminalSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const ProgramResult made = RunProgram(MAKE_DEMO_BINARY, {data_dir()}, {});
    ASSERT_EQ(made.exit_status, 0) << made.output;
  }

  std::string data_dir() const { return dir_.File("data"); }
  std::string printer_file() const { return dir_.File("printer.prn"); }

  // tallyman on the demo, past its title screen to the main menu; the files as they stand then
  // are what the walk's changes are measured against.
  void StartAtMenu() {
    const std::string command =
        "cd " + Quoted(data_dir()) + " && PATH=" + Quoted(REPORT_BINARY_DIR) +
        ":\"$PATH\" TALLYMAN=" + Quoted(data_dir()) +
        " TALLYMAN_PRINTER=" + Quoted(printer_file()) + " " + Quoted(TALLYMAN_BINARY);
    session_.emplace(command);
    ASSERT_TRUE(WaitFor("PRESS ANY KEY TO CONTINUE"));
    Keys({"Enter"});
    ASSERT_TRUE(WaitFor("Menu Options"));
    before_ = FilesIn(data_dir());
  }

  // Leaves the menu with X: the program ends with status 0.
  void ExitFromMenu() {
    ASSERT_TRUE(WaitFor("Menu Options"));
    Keys({"x"});
    EXPECT_EQ(session_->WaitForExit(), 0) << Screen();
  }

  bool WaitFor(const std::string& text, int count = 1) {
    if (session_->WaitForText(text, count, std::chrono::seconds(30))) return true;
    ADD_FAILURE() << "waited in vain for \"" << text << "\" on:\n" << Screen();
    return false;
  }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  void Keys(const std::vector<std::string>& keys) { session_->SendKeys(keys); }
  void Type(const std::string& text) { session_->Type(text); }
  std::string Screen() const { return session_->ScreenText(); }
  // The row (from 1) as the terminal shows it, trailing blanks removed.
  std::string Row(int row) const {
    std::vector<std::string> rows = session_->Screen();
    return static_cast<size_t>(row) <= rows.size() ? rows[static_cast<size_t>(row) - 1] : "";
  }

  // The first row that holds text.
  std::string RowWith(const std::string& text) const {
    for (const std::string& row : session_->Screen()) {
      if (row.find(text) != std::string::npos) return row;
    }
    return "";
  }

  std::set<std::string> Changed() const { return ChangedFiles(before_, FilesIn(data_dir())); }
  std::string Before(const std::string& name) const {
    auto found = before_.find(name);
    return found == before_.end() ? std::string() : found->second;
  }
  std::string Now(const std::string& name) const { return ReadFileBytes(data_dir() + "/" + name); }

  common::NodeRecord Node(int16_t node) const {
    common::NodeRecord work;
    work.address = common::NodeAddress{kZone, kNet, node, 0};
    common::NodeRecord found;
    EXPECT_TRUE(common::FindNodeRecord(data_dir() + "/", work, found)) << node;
    return found;
  }

  TempDir dir_;
  std::optional<TerminalSession> session_;
  std::map<std::string, std::string> before_;
};

// E: node 5 looked up, its account history (F1) and a new balance with an explanation.
TEST_F(MenuWalk, EditANodeAndSetItsBalance) {
  StartAtMenu();
  Keys({"e"});
  ASSERT_TRUE(WaitFor("Node Address:"));
  Type("99:100/5");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("EVE MIST"));
  Keys({"F1"});
  ASSERT_TRUE(WaitFor("Current Account Balance: $30.00"));
  EXPECT_TRUE(Shows("Received payment, check #101")) << Screen();
  Keys({"Space"});
  ASSERT_TRUE(WaitFor("Enter the amount that you want the balance of this account to be"));
  Type("45");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Enter an explanation for the adjustment"));
  Type("Walked in a terminal");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Current Account Balance: $45.00"));
  EXPECT_TRUE(Shows("Adjustment: Walked in a terminal")) << Screen();
  Keys({"Escape"});
  ASSERT_TRUE(WaitFor("F1 To View Account History"));
  Keys({"Escape"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{kNodeFile, kNoteFile, kQueueFile}));
  const common::NodeRecord five = Node(5);
  EXPECT_EQ(five.balance, 45.0f);
  EXPECT_EQ(five.history.back().amount, 15.0f);
  EXPECT_EQ(Now(kNoteFile), Before(kNoteFile) + common::FixedText("Walked in a terminal", 80));
  const std::string queued = Now(kQueueFile).substr(Before(kQueueFile).size());
  EXPECT_NE(queued.find("ADJUST"), std::string::npos) << queued;
  EXPECT_NE(queued.find(" 15 "), std::string::npos) << queued;
}

// R: a node above 9,999 refused for what the database holds, then a check from node 4.
TEST_F(MenuWalk, ReceiveAPayment) {
  StartAtMenu();
  Keys({"r"});
  ASSERT_TRUE(WaitFor("RECEIVING NODE PAYMENT"));
  Type("1:134/13401");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("The database holds node numbers up to 9,999"));
  Type("99:100/4");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("DAN ANCHOR"));
  EXPECT_FALSE(Shows("The database holds")) << Screen();
  ASSERT_TRUE(WaitFor("Enter Check # or CASH:"));
  Type("202");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Enter Amount Of Payment: $"));
  Type("12.50");
  Keys({"Enter"});
  // The next payment's address prompt, empty, under the line that says what was done; ENTER
  // alone ends the dialog.
  ASSERT_TRUE(WaitFor("Payment of $12.50 from node 99:100/4.0 posted"));
  ASSERT_TRUE(WaitFor("<RETURN> to end)"));
  Keys({"Enter"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{kNodeFile, kDepositFile, kQueueFile}));
  EXPECT_EQ(Node(4).balance, -7.5f);
  const std::string item = Now(kDepositFile).substr(Before(kDepositFile).size());
  ASSERT_EQ(item.size(), 33u);
  EXPECT_EQ(item.substr(0, 27), "99:100/4.0     202         ");
  const std::string queued = Now(kQueueFile).substr(Before(kQueueFile).size());
  EXPECT_NE(queued.find("202"), std::string::npos) << queued;
}

// D, then M: the pending payments become one deposit in the bank ledger.
TEST_F(MenuWalk, DepositThePayments) {
  StartAtMenu();
  Keys({"d"});
  ASSERT_TRUE(WaitFor("TOTAL DEPOSIT"));
  EXPECT_TRUE(Shows("Examine Deposit or Make Deposit")) << Screen();
  Keys({"m"});
  ASSERT_TRUE(WaitFor("MAKING DEPOSIT"));
  // The description prompt's own status line, not the summary's E/M/ESC.
  ASSERT_TRUE(WaitFor("ENTER makes the deposit, ESC to abort"));
  EXPECT_FALSE(Shows("'M' to make the deposit")) << Screen();
  Keys({"Enter"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{kBankFile, kDepositFile}));
  EXPECT_FALSE(std::filesystem::exists(data_dir() + "/" + kDepositFile));
  const std::string entry = Now(kBankFile).substr(Before(kBankFile).size());
  ASSERT_EQ(entry.size(), 47u);
  EXPECT_EQ(entry.substr(6, 21), "DNODE PAYMENT DEPOSIT");
}

// B: the ledger, an interest entry and an adjusting entry whose balance is too wide for its
// picture, then END: every row keeps its six bars and nothing stands after the last one.
TEST_F(MenuWalk, BankLedgerWithInterestAndAnAdjustingEntry) {
  StartAtMenu();
  Keys({"b"});
  ASSERT_TRUE(WaitFor("Account Balance = $    105.00"));
  EXPECT_TRUE(Shows("NODE PAYMENT DEPOSIT")) << Screen();
  Keys({"i"});
  ASSERT_TRUE(WaitFor("Enter the amount of interest to credit: $"));
  Type("1.25");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Credit this amount, is this correct (Y/N)?"));
  Keys({"y"});
  ASSERT_TRUE(WaitFor("Account Balance = $    106.25"));
  EXPECT_TRUE(Shows("Interest Declared By Bank")) << Screen();
  Keys({"a"});
  ASSERT_TRUE(WaitFor("Enter a brief description of the adjustment:"));
  Type("Walk adjustment");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Enter the adjustment amount: $"));
  Type("-20000");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Adjust this amount, is this correct (Y/N)?"));
  Keys({"y"});
  ASSERT_TRUE(WaitFor("%-19893.75"));
  Keys({"End"});
  ASSERT_TRUE(WaitFor("Account File Opened"));
  for (int row = 5; row <= 17; ++row) {
    const std::string text = Row(row);
    size_t bars = 0;
    size_t last = 0;
    for (size_t at = text.find("║"); at != std::string::npos; at = text.find("║", at + 1)) {
      ++bars;
      last = at;
    }
    EXPECT_EQ(bars, 6u) << row << ": " << text;
    EXPECT_EQ(text.substr(last), "║") << row << ": " << text;
  }
  Keys({"Escape"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{kBankFile}));
  const std::string entries = Now(kBankFile).substr(Before(kBankFile).size());
  ASSERT_EQ(entries.size(), 2 * 47u);
  EXPECT_EQ(entries.substr(6, 26), "IInterest Declared By Bank");
  EXPECT_EQ(entries.substr(47 + 6, 16), "IWalk adjustment");
}

// W: a withdrawal, whose question shows its own status line.
TEST_F(MenuWalk, WithdrawFunds) {
  StartAtMenu();
  Keys({"w"});
  ASSERT_TRUE(WaitFor("WITHDRAW FUNDS FROM BANK ACCOUNT"));
  Type("Postage");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Amount of cash to withdraw: $"));
  Type("5,00");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Type the amount as digits"));
  Type("5");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Withdraw this amount, are you sure? (Yes or No)"));
  EXPECT_FALSE(Shows("Type the amount as digits")) << Screen();
  Keys({"y"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{kBankFile}));
  const std::string entry = Now(kBankFile).substr(Before(kBankFile).size());
  ASSERT_EQ(entry.size(), 47u);
  EXPECT_EQ(entry.substr(6, 8), "WPostage");
}

// V: the first report of the list run, viewed, and printed into the printer file.
TEST_F(MenuWalk, ViewAndPrintAReport) {
  StartAtMenu();
  Keys({"v"});
  ASSERT_TRUE(WaitFor("Financial status, all members"));
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("NET 100 FINANCIAL STATUS"));
  EXPECT_TRUE(Shows("EVE MIST")) << Screen();
  Keys({"p"});
  ASSERT_TRUE(WaitFor("Hit 'Y' to print the report"));
  Keys({"y"});
  ASSERT_TRUE(WaitFor("Please prepare printer"));
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Scroll through report, Print, Forward"));
  Keys({"Escape"});
  ASSERT_TRUE(WaitFor("Financial status, all members"));
  Keys({"Escape"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{"TMR-0001.RCF", "TMR-0001.TXT"}));
  const std::string printed = ReadFileBytes(printer_file());
  EXPECT_EQ(printed, Now("TMR-0001.TXT").substr(0, printed.size()));
  EXPECT_NE(printed.find("NET 100 FINANCIAL STATUS\r\n"), std::string::npos) << printed;
}

// C: the cost calculation asks nothing; the new charges are on the node form afterwards.
TEST_F(MenuWalk, CalculateNodeFees) {
  StartAtMenu();
  const float charge_before = Node(7).periodic_charge;
  // E is typed ahead: the node form comes once the calculation is done.
  Keys({"c", "e"});
  ASSERT_TRUE(WaitFor("Node Address:"));
  EXPECT_EQ(Changed(), (std::set<std::string>{kNodeFile}));
  EXPECT_NE(Node(7).periodic_charge, charge_before);
  Type("99:100/7");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("GAIL GULL"));
  EXPECT_TRUE(Shows("Periodic Charge:  " + common::FormMoneyText(Node(7).periodic_charge)))
      << Screen();
  Keys({"Escape"});
  ExitFromMenu();
}

// M: the import box on the screen, then what was done; the net's echomap sets the echo feeds,
// seen on the node form afterwards.
TEST_F(MenuWalk, ImportTheEchomap) {
  StartAtMenu();
  EXPECT_EQ(Node(7).echo_feed_address, common::kNoAddress);
  Keys({"m"});
  ASSERT_TRUE(WaitFor("IMPORTING NETWORK ECHOMAP"));
  ASSERT_TRUE(WaitFor("echo feed(s) set"));
  EXPECT_TRUE(Shows("ECHOMAP Filename: " + data_dir() + "/NF1B94.MAP")) << Screen();
  EXPECT_TRUE(Shows("Press any key to continue")) << Screen();
  Keys({"Enter", "e"});
  ASSERT_TRUE(WaitFor("Node Address:"));
  EXPECT_EQ(Changed(), (std::set<std::string>{kNodeFile}));
  EXPECT_EQ(Node(7).echo_feed_address, (common::NodeAddress{kZone, kNet, 6, 0}));
  EXPECT_EQ(Node(1).echo_feed_address, (common::NodeAddress{kZone, kNet, 2, 0}));
  Type("99:100/7");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("GAIL GULL"));
  EXPECT_NE(RowWith("Echo Feed:").find("99:100/6.0"), std::string::npos) << Screen();
  Keys({"Escape"});
  ExitFromMenu();
}

// M on a net without an echomap: the message names the file by its host path.
TEST_F(MenuWalk, ImportWithoutAnEchomap) {
  std::filesystem::remove(data_dir() + "/NF1B94.MAP");
  StartAtMenu();
  Keys({"m"});
  ASSERT_TRUE(WaitFor("Can't find valid ECHOMAP file for this network"));
  EXPECT_TRUE(Shows("ECHOMAP Filename: ")) << Screen();
  EXPECT_TRUE(Shows("/NF1B94.MAP")) << Screen();
  EXPECT_FALSE(Shows("\\")) << Screen();
  Keys({"Enter"});
  ExitFromMenu();
  EXPECT_EQ(Changed(), std::set<std::string>{});
}

// F: node 8 flagged to be billed now.
TEST_F(MenuWalk, ForceBillingNow) {
  StartAtMenu();
  Keys({"f"});
  ASSERT_TRUE(WaitFor("FORCE NODE BILLING"));
  Type("99:100/8");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("HUGO KNOT"));
  ASSERT_TRUE(WaitFor("Force billing for this member?"));
  Keys({"y"});
  ASSERT_TRUE(WaitFor("Node 99:100/8.0 flagged to be billed now"));
  EXPECT_TRUE(Shows("Enter the network address of the node to bill now")) << Screen();
  Keys({"Enter"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{kNodeFile}));
  EXPECT_EQ(Node(8).force_billing, -1);
  EXPECT_EQ(Node(8).statement_requested, 0);
}

// I: a statement for node 8 of the activity since a date.
TEST_F(MenuWalk, IssueAStatement) {
  StartAtMenu();
  Keys({"i"});
  ASSERT_TRUE(WaitFor("REISSUE NODE STATEMENT"));
  Type("99:100/8");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Issue statement to this member?"));
  Keys({"y"});
  ASSERT_TRUE(WaitFor("Send activity from what date on?"));
  Type("01-01-25");
  Keys({"Enter"});
  ASSERT_TRUE(WaitFor("Statement from 01-01-25 requested for node 99:100/8.0"));
  EXPECT_TRUE(Shows("Enter the network address of the node requesting a statement")) << Screen();
  Keys({"Enter"});
  ExitFromMenu();

  EXPECT_EQ(Changed(), (std::set<std::string>{kNodeFile}));
  const common::NodeRecord eight = Node(8);
  EXPECT_EQ(eight.statement_requested, -1);
  EXPECT_EQ(eight.statement_from_day, static_cast<double>(common::DateToDayNumber("01-01-25")));
  EXPECT_EQ(eight.force_billing, 0);
}

}  // namespace
}  // namespace testing_support

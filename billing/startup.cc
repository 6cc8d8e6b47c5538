#include "billing/startup.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "billing/compiler/compile_target.h"
#include "billing/compiler/nodelist_group.h"
#include "billing/frame/failure_screen.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/main_menu.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/posting/money_prompts.h"
#include "billing/posting/posting_file.h"
#include "billing/settings/config_store.h"
#include "billing/settings/network_definitions.h"
#include "billing/settings/point_net_translations.h"
#include "common/activity_log.h"
#include "common/numbers/number_text.h"
#include "common/records/bank_record.h"
#include "common/records/net_config_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/directory_lock.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/terminal/keys.h"

namespace billing {

namespace {

// The lock file every run holds in the data directory, and how long a second run waits for it.
constexpr char kLockFileName[] = "TALLYMAN.LCK";
constexpr std::chrono::milliseconds kLockWait{3000};

void PrintBanner(BillingState& state) {
  platform::PlainConsole& out = *state.plain;
  out.WriteLine();
  out.WriteLine(std::string(kProgramName) + ", BILLING/ACCOUNTING PROGRAM, " + kProgramVersion +
                " " + kProgramDate);
  out.WriteLine();
}

// Where every file of the program lies, said as the report programs say it.
constexpr char kDataDirectoryUsage[] =
    "Data directory: named by TALLYMAN (the current directory when it is unset).";

// The whole command line, upper-cased: the DOS words and the ones a Linux user types.
bool IsUsageRequest(const std::string& command_line) {
  return command_line == "/?" || command_line == "/H" || command_line == "-H" ||
         command_line == "--HELP";
}

// An unattended run shows no box: what the operator must check by hand goes to standard error,
// which cron mails, besides the log. A full screen at a terminal is handed back around it. The
// texts come from files (a check number, a file name found in the data directory): no byte of
// them reaches a terminal as a control sequence.
void TellUnattendedOperator(BillingState& state, const std::vector<std::string>& lines) {
  if (state.errors == nullptr || lines.empty()) return;
  state.console->Suspend();
  for (std::string line : lines) {
    for (char& c : line) {
      if (c < ' ' || c > '~') c = '?';
    }
    *state.errors << "tallyman: " << line << '\n';
  }
  state.errors->flush();
  state.console->Resume();
}

// Before anything else reads or writes a file: a money step that an earlier run left unfinished
// is carried out to its end, logged, and shown to an operator at the screen.
void CompleteLeftoverPosting(BillingState& state) {
  PostingReplay replay = ReplayPostingFile(state.data_dir);
  if (!replay.found) return;
  const std::string stamp = common::LogStamp(*state.clock);
  const std::string follow_up = std::string(common::kLogFollowUpIndent) + "Check by hand";
  std::vector<std::string> told;
  if (replay.refused) {
    const std::string refusal = std::string("Unfinished posting ") + kPostingFileName +
                                " failed its check: nothing of it carried out, kept as " +
                                replay.kept_as;
    const std::string check = RefusedPostingCheck(replay);
    common::WriteLogLine(state.data_dir, stamp + " > " + refusal);
    common::WriteLogLine(state.data_dir, follow_up + " " + check);
    told.push_back(refusal + "; check by hand " + check);
  } else {
    common::WriteLogLine(state.data_dir, stamp + " > Unfinished posting completed");
    for (const auto* items : {&replay.left_to_check.nodes, &replay.left_to_check.queue_entries}) {
      for (const std::string& item : *items) {
        common::WriteLogLine(state.data_dir, follow_up + ": " + item);
        told.push_back("Unfinished posting completed; check by hand: " + item);
      }
    }
  }
  if (state.unattended()) {
    TellUnattendedOperator(state, told);
  } else {
    ShowPostingReplay(state, replay);
  }
}

// A first run finds no bank ledger, network definitions or point-net translations: each is
// created with its opening entry.
void CreateFirstRunFiles(BillingState& state) {
  const std::string bank_name = state.DataFile(kBankFileName);
  if (platform::FileLength(bank_name) < kBankRecordSize) {
    std::string date = state.clock->DateText();
    common::WriteLogLine(state.data_dir, date + " " + state.clock->TimeText() +
                                             " > No Bank File - Created TALLBANK.DAT");
    BankRecord header;
    header.month = common::RoundToInt16(common::NumericValue(date.substr(0, 2)));
    header.day = common::RoundToInt16(common::NumericValue(date.substr(3, 2)));
    header.year = common::RoundToInt16(common::NumericValue(date.substr(date.size() - 2)));
    header.kind = 'O';
    header.description = common::FixedText("Account File Opened", 30);
    header.amount = 0;
    header.balance = 0;
    state.bank_record = header;
    WriteBankRecord(state.data_dir, state.bank_record, 1);
  }
  const std::string domain_name = state.DataFile(kNetworkDefinitionFileName);
  if (platform::FileLength(domain_name) <= 0) {
    platform::ReplaceFile(domain_name,
                          "              << Create a New Network >>\r\n"
                          "Fidonet       C:\\NETWORK\\NODELIST\\NODELIST\r\n");
  }
  const std::string point_net_name = state.DataFile(kPointNetFileName);
  if (platform::FileLength(point_net_name) <= 0) {
    platform::ReplaceFile(point_net_name, "                << New Translation Entry >>\r\n");
  }
}

// The default net from the global record becomes the current net, and its record is loaded.
void LoadCurrentNet(BillingState& state) {
  common::ReadNetConfig(state.data_dir, {0, 0}, state.config_buffer);
  state.current_net = state.config_buffer.net_address.zone_net();
  state.configured_default_net =
      state.current_net.zone != 0.0f ? state.current_net : common::ZoneNet{};
  common::ReadNetConfig(state.data_dir, state.current_net, state.config_buffer);
}

// A word that begins with a number names a net; the compiler matches it as written against the
// nets of the nodelist. One that is neither the default net nor a configured net (a typo such as
// 2:999 or 2:0250) would compile nothing, or a net nobody set up.
bool IsUnknownNet(const BillingState& state, const std::string& word) {
  if (common::NumericValue(word) == 0.0) return false;  // a network name
  if (word == common::ZoneNetText(state.current_net)) return false;
  for (const ConfiguredNet& net : ReadConfiguredNets(state.data_dir)) {
    if (word == common::ZoneNetText(net.key.zone_net())) return false;
  }
  return true;
}

// Said on the output that cron mails and in the log, like every request that is not compiled.
void RefuseRequest(BillingState& state, const std::string& word, const std::string& reason) {
  state.plain->WriteLine(reason);
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) +
                                           " > Nodelist Compile Requested for: " + word);
  common::WriteLogLine(state.data_dir, std::string(common::kLogFollowUpIndent) + " > " + reason);
  state.compile_failed = true;
}

// Unattended run: the words after NODELIST name the nets or networks to compile. "/U" is an option
// of the compilation, never a target; with no other word the default net is compiled.
void RunUnattendedCompilation(BillingState& state) {
  size_t keyword = state.command_line.find("NODELIST");
  std::string targets = common::TrimText(state.command_line.substr(keyword + 8));
  std::vector<std::string> words;
  while (!targets.empty()) {
    targets += ' ';
    size_t blank = targets.find(' ');
    std::string word = targets.substr(0, blank);
    if (word != "/U") words.push_back(word);
    targets = common::TrimText(targets.substr(blank));
  }
  if (words.empty()) {
    std::string net = common::ZoneNetText(state.current_net);
    state.plain->WriteLine(net);
    words.push_back(net);
  }
  for (const std::string& word : words) {
    if (!common::NumericValueInRange(word)) {
      // A number beyond any a field can hold (310 digits, 1E400) names no net.
      RefuseRequest(state, word,
                    "Net " + word + ": a number too long for its field - NOT COMPILED");
    } else if (IsUnknownNet(state, word)) {
      RefuseRequest(state, word,
                    "Net " + word + " is not configured in TALLYMAN.CFG - NOT COMPILED");
    } else {
      SelectCompileTarget(state, word);
    }
  }
}

// An unattended run on a directory without a default net (a cron line run before the first net
// is set up, or pointed at the wrong directory) compiles nothing: cron hears of it through the
// output, the log and the exit status.
void RefuseWithoutDefaultNet(BillingState& state) {
  constexpr char kReason[] = "no default net: nothing compiled";
  state.plain->WriteLine(kReason);
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) + " > " + kReason);
  state.compile_failed = true;
}

// Data version check: a net whose files were built by another version asks for a
// recompilation. Returns false when the operator declines and the program ends.
bool CheckDataVersion(BillingState& state) {
  if (common::TrimText(state.config_buffer.data_version) == common::kDataVersion) return true;
  platform::PlainConsole& out = *state.plain;
  out.WriteLine("Changes have been made to the database structure that require you");
  out.WriteLine("re-process the nodelist.");
  out.WriteLine();
  out.Write("Re-process nodelist now (y/n)? ");
  std::string key;
  do {
    key = common::UpperCase(platform::KeyName(out.ReadKey()));
  } while (key != "Y" && key != "N" && key != "ESC");
  out.WriteLine(key);
  if (key != "Y") return false;
  SelectCompileTarget(state, "");
  return true;
}

// The current net's record is stamped with this data version and stored, and a net whose
// compilation did not end with its flush is repaired (see RepairInterruptedNet).
void StoreCurrentNet(BillingState& state) {
  // A compilation started at the version question may have left another net's record in the
  // buffer; only the current net's own record may be stored under its key.
  common::ReadNetConfig(state.data_dir, state.current_net, state.config_buffer);
  if (common::TrimText(state.config_buffer.data_version) != common::kDataVersion) {
    state.config_buffer.data_version = common::FixedText(common::kDataVersion, 10);
  }
  SaveNetConfig(state.data_dir, state.current_net, state.config_buffer);
  if (state.config_buffer.rebuild_flag != 0.0f) {
    // A plain line, as at the start; a full screen that a compilation at the version question
    // has opened is handed back around it, so no part of the line is left on the screen.
    state.console->Suspend();
    state.plain->Write("The database index files are corrupted -- Rebuilding index files...");
    RepairInterruptedNet(state, state.current_net);
    state.plain->WriteLine();
    state.console->Resume();
  }
}

// Another tallyman at work on the same data directory would interleave its writes with ours:
// the second run waits a little for the first, then leaves without touching anything but the
// log.
std::optional<platform::DirectoryLock> LockDataDirectory(BillingState& state) {
  std::optional<platform::DirectoryLock> lock =
      platform::DirectoryLock::Acquire(state.DataFile(kLockFileName), kLockWait);
  if (lock) return lock;
  std::string directory = state.data_dir.empty() ? "." : state.data_dir;
  if (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/')) {
    directory.pop_back();
  }
  const std::string message = "another tallyman is using " + directory;
  state.plain->WriteLine(message);
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) + " > " + message);
  return std::nullopt;
}

// Everything after the banner and the console check, under the program-wide failure handling:
// the data directory's lock, a leftover money step, first-run files, the current net, then the
// unattended compilation or the version check, the title screen and the main menu.
int RunUnderFailureHandling(BillingState& state) {
  const std::optional<platform::DirectoryLock> lock = LockDataDirectory(state);
  if (!lock) return 1;
  CompleteLeftoverPosting(state);
  CreateFirstRunFiles(state);
  LoadCurrentNet(state);
  if (state.current_net.zone != 0.0f) {
    if (state.unattended()) {
      RunUnattendedCompilation(state);
      MainMenu(state);
      // cron mails the operator a run that failed: a net or network that could not be
      // compiled is a failure, a net skipped with "/U" because it is up to date is not.
      return state.compile_failed ? 1 : 0;
    }
    if (!CheckDataVersion(state)) return 0;
    StoreCurrentNet(state);
  } else if (state.unattended()) {
    RefuseWithoutDefaultNet(state);
  }
  ShowTitleScreen(state);
  MainMenu(state);
  // Only an unattended run reports a compilation that did not happen; at the screen the
  // operator has seen why.
  return state.unattended() && state.compile_failed ? 1 : 0;
}

}  // namespace

int RunTallyman(BillingState& state) {
  PrintBanner(state);
  const bool usage = IsUsageRequest(state.command_line);
  // The console check stands where the display pages were tested: before anything is written.
  if (!usage && !state.console_problem.empty()) {
    state.plain->WriteLine(state.console_problem);
    return 1;
  }
  if (usage) {
    state.plain->WriteLine("Valid command line parameters-");
    state.plain->WriteLine(
        " -NODELIST [/U] [<NET1> <NET2>...]: Force unattended nodelist compilation");
    state.plain->WriteLine(std::string(" ") + kDataDirectoryUsage);
    return 0;
  }
  return RunWithFailureHandling(state, [&state] { return RunUnderFailureHandling(state); });
}

}  // namespace billing

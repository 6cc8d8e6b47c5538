#include "reports/report_startup.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "common/activity_log.h"
#include "common/program_start.h"
#include "common/records/net_config_record.h"
#include "common/records/posting_file_layout.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/processes/environment.h"
#include "platform/terminal/shown_text.h"

namespace reports {

namespace {

// The binary's name, as the operator types it: "tmr-0001".
std::string CommandName(const ReportProgram& program) {
  std::string name = program.name;
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// One line on the error stream. The data directory and the command tail come from outside: they
// are shown as every program shows such text, so that no escape sequence reaches the terminal.
void WriteErrorLine(std::ostream& errors, const std::string& line) {
  errors << platform::ShownText(line) << '\n';
}

// A money step the billing program left unfinished changes balances once tallyman completes it:
// the report is still written, and says so on the error stream and in the log. A posting file
// that fails its check is set aside by the next start instead, with nothing of it carried out.
void WarnOfUnfinishedPosting(const ReportState& state, std::ostream& errors) {
  const common::PostingFileCheck check = common::CheckPostingFile(state.data_dir);
  std::string text = state.program_name + ": an unfinished money step ";
  switch (check.verdict) {
    case common::PostingFileCheck::Verdict::kNone:
      return;
    case common::PostingFileCheck::Verdict::kWaits:
      text += std::string("waits in ") + common::kPostingFileName +
              "; starting tallyman completes it (balances may change)";
      break;
    case common::PostingFileCheck::Verdict::kRefused:
      text += std::string("in ") + common::kPostingFileName +
              " fails its check; starting tallyman sets it aside and carries out nothing of it "
              "(check the last payment, deposit, ledger entry or balance change by hand)";
      break;
  }
  errors << text << '\n';
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) + " > " + text);
}

// The default net, or a net with its own record. Any other net is a typo: its report would be
// empty and its node files would be created empty.
bool IsConfiguredNet(const ReportState& state) {
  const common::ZoneNet net = state.report_net;
  if (net.zone == 0.0f || !platform::FileExists(state.DataFile(common::kConfigFileName))) {
    return false;
  }
  common::NetConfigRecord record;
  common::ReadNetConfig(state.data_dir, {0, 0}, record);
  if (record.net_address.zone_net() == net) return true;
  return common::ReadNetConfig(state.data_dir, net, record);
}

}  // namespace

ReportNetChoice StartReportProgram(ReportState& state) {
  if (!state.data_dir.empty() && !platform::DirectoryExists(state.data_dir)) {
    std::string host = platform::HostPath(state.data_dir);
    if (!host.empty() && host.back() != '/') host += '/';
    throw platform::Failure(platform::kPathNotFound, "no data directory " + host, host);
  }
  // A report only reads: a data directory without a configuration stays without one.
  common::NetConfigRecord global;
  if (platform::FileExists(state.DataFile(common::kConfigFileName))) {
    common::ReadNetConfig(state.data_dir, {0, 0}, global);
  }
  state.report_net = global.net_address.zone_net();
  const bool has_default_net = state.report_net.zone != 0.0f;
  if (!state.command_tail.empty()) {
    const std::optional<common::TypedAddress> address =
        common::ParseAddressInRange(state.command_tail, state.report_net);
    if (!address) return ReportNetChoice::kNumberTooLong;
    // Only zone and net count; the node and point the tail spells are thrown away.
    state.report_net = address->zone_net();
  }
  if (!has_default_net && state.report_net.zone == 0.0f) return ReportNetChoice::kNoNet;
  return ReportNetChoice::kNet;
}

bool IsUsageRequest(const std::string& command_tail) {
  return command_tail == "-H" || command_tail == "--HELP" || command_tail == "/?" ||
         command_tail == "/H";
}

std::vector<std::string> UsageLines(const ReportProgram& program) {
  const std::string command = CommandName(program);
  return {
      "Usage: " + command + " [<zone>:<net>] [RCF]",
      "  Writes " + std::string(program.name) + ".TXT, " + program.what + ", and " + program.name +
          ".RCF",
      "  into the data directory named by TALLYMAN (the current directory when it is unset).",
      "  Without a net the default net of the configuration is reported; RCF adds a title line.",
  };
}

int RunReportProgram(const ReportProgram& program, ReportState& state, std::ostream& output,
                     std::ostream& errors) {
  state.program_name = program.name;
  if (IsUsageRequest(state.command_tail)) {
    for (const std::string& line : UsageLines(program)) output << line << '\n';
    return 0;
  }
  try {
    WarnOfUnfinishedPosting(state, errors);
    switch (StartReportProgram(state)) {
      case ReportNetChoice::kNet:
        break;
      case ReportNetChoice::kNoNet:
        WriteErrorLine(errors,
                       "no default net: give the net, e.g. " + CommandName(program) + " 2:250");
        return 1;
      case ReportNetChoice::kNumberTooLong:
        WriteErrorLine(errors, "net " + state.command_tail + ": a number too long for its field");
        return 1;
    }
    if (!IsConfiguredNet(state)) {
      WriteErrorLine(errors, "net " + common::ZoneNetText(state.report_net) +
                                 " is not configured in " +
                                 platform::HostPath(state.DataFile(common::kConfigFileName)));
      return 1;
    }
    program.write_report(state);
  } catch (const platform::Failure& failure) {
    // The text file keeps its last complete version; the status tells a script it is not new.
    WriteErrorLine(errors,
                   std::string(program.name) + ": Error " + std::to_string(failure.code()) + ": " +
                       (failure.path().empty() ? std::string(failure.what()) : failure.Subject()));
    return 1;
  } catch (const std::exception& problem) {
    WriteErrorLine(errors, std::string(program.name) + ": " + problem.what());
    return 1;
  }
  return 0;
}

int ReportProgramMain(const ReportProgram& program, int argc, char** argv) {
  platform::SystemClock clock;
  ReportState state;
  state.command_tail =
      common::CommandLineFromArguments(std::vector<std::string>(argv + 1, argv + argc));
  state.data_dir = common::DataDirectoryFromEnvironment(platform::EnvironmentVariable("TALLYMAN"));
  state.clock = &clock;
  return RunReportProgram(program, state, std::cout, std::cerr);
}

}  // namespace reports

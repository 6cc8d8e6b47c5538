#include "reports/report_startup.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "common/net_config_record.h"
#include "common/program_start.h"
#include "common/value_routines.h"
#include "platform/environment.h"
#include "platform/failure.h"

namespace reports {

void StartReportProgram(ReportState& state) {
  common::NetConfigRecord global;
  common::ReadNetConfig(state.data_dir, 0, 0, global);
  state.report_net = {static_cast<float>(global.net_address.zone),
                      static_cast<float>(global.net_address.net)};
  if (state.command_tail.empty()) return;
  // Only zone and net count; the node and point the tail spells are thrown away.
  float zone = 0.0f, net = 0.0f, node = 0.0f, point = 0.0f;
  common::ParseAddress(state.command_tail, state.report_net, zone, net, node, point);
  state.report_net = {zone, net};
}

int RunReportProgram(const ReportProgram& program, ReportState& state, std::ostream& errors) {
  state.program_name = program.name;
  try {
    StartReportProgram(state);
    program.write_report(state);
  } catch (const platform::Failure& failure) {
    // The text file keeps its last complete version; the status tells a script it is not new.
    errors << program.name << ": error " << failure.code() << ": " << failure.what() << '\n';
    return 1;
  } catch (const std::exception& problem) {
    errors << program.name << ": " << problem.what() << '\n';
    return 1;
  }
  return 0;
}

int ReportProgramMain(const ReportProgram& program, int argc, char** argv) {
  platform::SystemClock clock;
  ReportState state;
  state.command_tail =
      common::CommandLineFromArguments(std::vector<std::string>(argv + 1, argv + argc));
  const std::optional<std::string> tallyman = platform::EnvironmentVariable("TALLYMAN");
  state.data_dir = common::DataDirectoryFromEnvironment(tallyman ? tallyman->c_str() : nullptr);
  state.clock = &clock;
  return RunReportProgram(program, state, std::cerr);
}

}  // namespace reports

// tallyman: the interactive billing program.
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "billing/frame/failure_screen.h"
#include "billing/frame/menu_file.h"
#include "billing/startup.h"
#include "platform/files/background_flushes.h"
#include "platform/files/dos_path.h"
#include "platform/processes/clock.h"
#include "platform/processes/environment.h"
#include "platform/processes/printer.h"
#include "platform/processes/program_runner.h"
#include "platform/terminal/curses_console.h"
#include "platform/terminal/null_console.h"
#include "platform/terminal/plain_console.h"

namespace {

// The terminal serves every run it can: one that knows cursor addressing and is big enough.
// Without such a terminal only an unattended run can go on, drawing into nothing, as from cron.
std::unique_ptr<platform::Console> ChooseConsole(billing::BillingState& state) {
  platform::TerminalInfo terminal = platform::ProbeTerminal();
  if (terminal.is_terminal) {
    std::optional<std::string> problem =
        platform::TerminalCapabilityProblem(platform::EnvironmentVariable("TERM"));
    if (!problem &&
        (terminal.rows < platform::kNeededRows || terminal.columns < platform::kNeededColumns)) {
      problem = platform::TerminalTooSmallMessage(terminal);
    }
    if (!problem) return platform::MakeCursesConsole();
    if (!state.unattended()) state.console_problem = *problem;
    return std::make_unique<platform::NullConsole>();
  }
  if (!state.unattended()) {
    state.console_problem =
        "tallyman needs a terminal of 80 x 25 characters; without one it runs only as "
        "\"tallyman NODELIST ...\".";
  }
  return std::make_unique<platform::NullConsole>();
}

// The text of an error screen stays readable on the normal screen once the terminal is back,
// written as every plain line is, so that nothing on it can act as an escape sequence.
void PrintErrorScreenText(const platform::Screen& screen, platform::PlainConsole& out) {
  int last = platform::Screen::kRows;
  while (last > 0 && screen.RowText(last).find_first_not_of(' ') == std::string::npos) --last;
  for (int row = 1; row <= last; ++row) {
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    out.WriteLine(text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  billing::BillingState state;
  state.command_line =
      billing::CommandLineFromArguments(std::vector<std::string>(argv + 1, argv + argc));
  state.data_dir = billing::DataDirectoryFromEnvironment(platform::EnvironmentVariable("TALLYMAN"));
  state.installed_menu_file = billing::InstalledMenuFile(platform::OwnProgramDirectory());
  platform::SystemClock clock;
  platform::StandardPlainConsole plain;
  std::unique_ptr<platform::Console> console = ChooseConsole(state);
  state.clock = &clock;
  state.plain = &plain;
  state.errors = &std::cerr;
  state.console = console.get();
  // Report programs are found beside tallyman, then on PATH; never in the current or the data
  // directory, where anyone who can write a file could put one of the name.
  const std::string search_path = platform::EnvironmentVariable("PATH").value_or("");
  const std::vector<std::string> not_searched{platform::HostPath(state.data_dir)};
  platform::SpawnProgramRunner program_runner(
      *console, platform::ProgramSearchDirectories(platform::OwnProgramDirectory(), search_path,
                                                   not_searched));
  std::unique_ptr<platform::Printer> printer = platform::MakeSystemPrinter(
      platform::EnvironmentVariable("TALLYMAN_PRINTER"), search_path, not_searched);
  state.program_runner = &program_runner;
  state.printer = printer.get();
  platform::BackgroundFlushes background_flushes;
  state.background_flushes = &background_flushes;

  int status;
  try {
    status = billing::RunTallyman(state);
  } catch (const std::exception& unforeseen) {
    // Anything the program did not foresee still ends on the failure screen, never a crash, and
    // leaves its trace in the log.
    billing::ShowInternalFailure(state, unforeseen.what());
    status = 1;
  }
  console->End();
  if (state.ended_on_error_screen) PrintErrorScreenText(state.screen, plain);
  return status;
}

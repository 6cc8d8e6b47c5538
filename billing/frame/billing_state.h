// The program-wide state of the billing program: one object, passed by reference, alive for the
// whole run. What the screens share (the current net, the configuration buffer, the last key,
// the shared list, the bank buffer) lives here and nowhere else.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/records/bank_record.h"
#include "common/records/menu_page.h"
#include "common/records/net_config_record.h"
#include "common/records/node_record.h"
#include "common/values/node_address.h"
#include "platform/files/background_flushes.h"
#include "platform/processes/clock.h"
#include "platform/processes/printer.h"
#include "platform/processes/program_runner.h"
#include "platform/terminal/console.h"
#include "platform/terminal/plain_console.h"
#include "platform/terminal/screen.h"

namespace billing {

inline constexpr int kSharedListSize = 301;  // entries 0 to 300; lists use 1 to n

struct BillingState {
  // Data directory prefix: TALLYMAN with a separator added, or empty for the current directory.
  std::string data_dir;
  // Leading blanks removed and a to z upper-cased; keywords are found anywhere in it.
  std::string command_line;

  common::ZoneNet current_net;
  common::ZoneNet configured_default_net;
  common::NetConfigRecord config_buffer;
  // The record being worked on: lookups are keyed from its address, writes store it.
  common::NodeRecord node_work_record;
  // The stored record a lookup read.
  common::NodeRecord node_compare_record;
  std::string last_key;
  std::vector<std::string> shared_list = std::vector<std::string>(kSharedListSize);
  BankRecord bank_record;
  // The one form page in memory, shared by ReadMenuPage, DrawForm, EditFormFields and the screens.
  common::MenuPage page_buffer;

  platform::Screen screen;
  platform::Console* console = nullptr;
  platform::PlainConsole* plain = nullptr;
  // Standard error: what an unattended run must tell whoever reads what cron mails, which is
  // what a job says there when its standard output goes to /dev/null. Nothing when null.
  std::ostream* errors = nullptr;
  const platform::Clock* clock = nullptr;
  // Starts the report programs; the printer takes printed reports.
  platform::ProgramRunner* program_runner = nullptr;
  platform::Printer* printer = nullptr;
  // The flushes to disk a compilation runs beside its work, kept for the run; without one each
  // compilation sets up its own.
  platform::BackgroundFlushes* background_flushes = nullptr;

  // The menu file installed with the program (share/tallyman/TALLYMAN.MNU beside its bin/),
  // read when the data directory holds none; empty when unknown.
  std::string installed_menu_file;

  // Why the console cannot serve this run (a terminal too small, no terminal for an interactive
  // start); empty when it can.
  std::string console_problem;
  // Set when the run ends on the failure or menu-file error screen, whose text main prints to the
  // normal screen after the terminal is restored.
  bool ended_on_error_screen = false;
  // Set when a requested compilation could not be done (no nets, no nodelist, a damaged list,
  // a skipped segment): an unattended run then ends with status 1, so that cron reports it.
  bool compile_failed = false;

  bool unattended() const { return command_line.find("NODELIST") != std::string::npos; }
  std::string DataFile(std::string_view name) const { return data_dir + std::string(name); }
};

}  // namespace billing

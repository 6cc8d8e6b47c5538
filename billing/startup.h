// The billing program from its start to the main menu: banner, console check, data directory,
// usage, first-run files, current net, unattended compilation, data-version check and the repair
// of an interrupted compilation.
#pragma once

#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "common/program_start.h"

namespace billing {

// Every program reads its command line and data directory by the same rule.
using common::CommandLineFromArguments;
using common::DataDirectoryFromEnvironment;

// Runs the program on a prepared state (data directory, command line, consoles, clock) and
// returns its exit status: 0 for a normal end, 1 for an end on an error screen or a console
// that cannot serve the run.
int RunTallyman(BillingState& state);

}  // namespace billing

// The echoes a net leaves out of echo billing, N<NetKey>.ESK: line 1 is the editor's create
// entry, every later line one echo tag, upper case as typed. The cost calculation reads it.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

inline constexpr char kEchoExcludeCreateEntry[] = "     <Create new echo-exclude>";

// Data directory + "N" + NetKey + ".ESK".
std::string EchoExcludeFileName(const std::string& data_dir, const common::ZoneNet& net);

// F1 of the net settings: the exclude list of CurrentNet, edited until ESC. An absent file is
// created empty first; each edit and each delete rewrites it whole.
void EditEchoExcludeList(BillingState& state);

}  // namespace billing

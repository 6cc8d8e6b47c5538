// The configuration item of the main menu: the configuration menu and its global settings page.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// The configuration menu: global settings, net settings, network definitions, point-net
// translations. Returns on ESC; CurrentNet may have changed and ConfigBuffer holds the record
// the last action read or stored.
void ConfigurationOptions(BillingState& state);

// The global settings page: the default net of the global record, stored after every pass.
void EditGlobalSettings(BillingState& state);

}  // namespace billing

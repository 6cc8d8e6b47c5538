#include "billing/menu_features.h"

// Every item is built in its feature folder; this file only ties the menu to their headers.
#include "billing/cost/cost_calculation.h"
#include "billing/money/bank_ledger_screen.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/node_payments.h"
#include "billing/node_entry/node_entry_screen.h"
#include "billing/settings/options/configuration_options.h"

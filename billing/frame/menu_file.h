// Loading a form page of the menu file into the page buffer. A page that cannot be read ends the
// run on the menu-file error screen.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// Loads page `page` (from 1) of data directory + TALLYMAN.MNU into state.page_buffer and empties
// state.last_key. An absent file is created empty, as record access always did. A missing or
// short file, a read error or a page that fails CheckMenuPage throws
// Failure(kMenuFileFailure), which ends the run on the menu-file error screen.
void ReadMenuPage(BillingState& state, int page);

}  // namespace billing

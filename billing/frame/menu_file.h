// Loading a form page of the menu file into the page buffer. A page that cannot be read ends the
// run on the menu-file error screen.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// Loads page `page` (from 1) of the menu file into state.page_buffer and empties
// state.last_key. The menu file is data directory + TALLYMAN.MNU, or, when the data directory
// holds none, state.installed_menu_file; neither is ever created. No file, a short one, a read
// error or a page that fails CheckMenuPage throws Failure(kMenuFileFailure) whose text names the
// file or the directories looked in, which ends the run on the menu-file error screen.
void ReadMenuPage(BillingState& state, int page);

// Where make install puts the menu file for a program in own_program_directory (its bin/,
// with a trailing "/"): share/tallyman/TALLYMAN.MNU beside it. Empty when the directory is.
std::string InstalledMenuFile(const std::string& own_program_directory);

}  // namespace billing

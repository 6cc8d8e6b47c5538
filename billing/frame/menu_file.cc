#include "billing/frame/menu_file.h"

#include <array>

#include "billing/frame/failure_screen.h"
#include "common/menu_page.h"
#include "platform/failure.h"
#include "platform/record_file.h"

namespace billing {

namespace {

common::MenuPage LoadCheckedPage(const std::string& file_name, int page) {
  platform::RecordFile file(file_name, common::kMenuPageSize);
  if (static_cast<int64_t>(page) * common::kMenuPageSize > file.length_bytes()) {
    throw platform::Failure(kMenuFileFailure,
                            file.host_path() + " holds no page " + std::to_string(page));
  }
  std::array<uint8_t, common::kMenuPageSize> bytes{};
  file.ReadRecord(page, bytes);
  common::MenuPage loaded = common::DecodeMenuPage(bytes);
  std::string problem = common::CheckMenuPage(loaded);
  if (!problem.empty()) {
    throw platform::Failure(kMenuFileFailure,
                            file.host_path() + " page " + std::to_string(page) + ": " + problem);
  }
  return loaded;
}

}  // namespace

void ReadMenuPage(BillingState& state, int page) {
  state.last_key.clear();
  try {
    state.page_buffer = LoadCheckedPage(state.DataFile(common::kMenuFileName), page);
  } catch (const platform::Failure& failure) {
    // Whatever stops the page from loading (no file, no directory, a read error, a bad page)
    // ends on the menu-file error screen rather than the general failure screen.
    if (failure.code() == kMenuFileFailure) throw;
    throw platform::Failure(kMenuFileFailure, failure.what());
  }
}

}  // namespace billing

#include "billing/frame/menu_file.h"

#include <array>

#include "billing/frame/failure_screen.h"
#include "common/records/menu_page.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

common::MenuPage LoadCheckedPage(const std::string& file_name, int page) {
  platform::RecordFile file(file_name, common::kMenuPageSize,
                            platform::RecordFile::Mode::kReadOnly);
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

// The directory as the operator knows it, with its trailing "/".
std::string ShownDirectory(const std::string& directory) {
  if (directory.empty()) return "the current directory";
  std::string host = platform::HostPath(directory);
  if (host.back() != '/') host += '/';
  return host;
}

// The data directory's own menu file, else the installed one. Nothing is created: an empty
// TALLYMAN.MNU left behind would stand in the way of the copy that mends it.
std::string MenuFileToRead(const BillingState& state) {
  const std::string own = state.DataFile(common::kMenuFileName);
  if (platform::FileExists(own)) return own;
  if (!state.installed_menu_file.empty() && platform::FileExists(state.installed_menu_file)) {
    return state.installed_menu_file;
  }
  std::string looked_in = ShownDirectory(state.data_dir);
  if (!state.installed_menu_file.empty()) {
    looked_in += " or " + platform::DosDirectoryPart(state.installed_menu_file);
  }
  throw platform::Failure(kMenuFileFailure,
                          std::string("No ") + common::kMenuFileName + " in " + looked_in);
}

}  // namespace

std::string InstalledMenuFile(const std::string& own_program_directory) {
  std::string directory = own_program_directory;
  while (!directory.empty() && directory.back() == '/') directory.pop_back();
  const size_t slash = directory.rfind('/');
  if (slash == std::string::npos) return "";
  return directory.substr(0, slash + 1) + "share/tallyman/" + common::kMenuFileName;
}

void ReadMenuPage(BillingState& state, int page) {
  state.last_key.clear();
  try {
    state.page_buffer = LoadCheckedPage(MenuFileToRead(state), page);
  } catch (const platform::Failure& failure) {
    // Whatever stops the page from loading (no file, no directory, a read error, a bad page)
    // ends on the menu-file error screen rather than the general failure screen.
    if (failure.code() == kMenuFileFailure) throw;
    throw platform::Failure(kMenuFileFailure, failure.what());
  }
}

}  // namespace billing

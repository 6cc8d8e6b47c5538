// The demo data directory: Harbour Net 99:100 of the made-up network Demonet, configured,
// compiled from its own nodelist and pointlist, with a few balances, payments and a deposit and
// the four report programs in the report list. Made through the billing program's own
// procedures and screens, so that it holds exactly what an operator's first weeks would leave.
#pragma once

#include <string>

#include "platform/processes/clock.h"

namespace demo {

// The demo net as the data directory holds it.
inline constexpr int kDemoZone = 99;
inline constexpr int kDemoNet = 100;
inline constexpr char kDemoNetwork[] = "DEMONET";

// Where the demo's source files lie: the nodelist, the pointlist and the echomap of the tree,
// and the built menu file.
struct DemoSources {
  std::string files_dir;  // demo/files of the source tree, without a trailing "/"
  std::string menu_file;  // the built TALLYMAN.MNU
};

enum class DemoOutcome {
  kMade,         // the directory now holds the demo net
  kAlreadyMade,  // it held a default net already: nothing was changed
  kNotEmpty,     // it holds other files and no default net: nothing was changed
};

// Prepares the demo in data_dir (an absolute host path without a trailing "/"; created when
// it does not exist). Only an empty directory, or one that holds nothing but TALLYMAN.MNU, is
// filled. A step that fails throws (platform::Failure, or std::runtime_error naming the screen
// that did not end as expected); the directory is then left half made.
DemoOutcome PrepareDemoNet(const std::string& data_dir, const DemoSources& sources,
                           const platform::Clock& clock);

}  // namespace demo

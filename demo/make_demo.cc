// make-demo: fills a data directory with the demo net, for `make run` and for anyone who wants a
// net to look at. Nothing is changed in a directory that already has a default net or holds
// files of its own.
//
//   make-demo DIRECTORY
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "demo/demo_net.h"
#include "platform/files/failure.h"
#include "platform/processes/clock.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "Usage: make-demo DIRECTORY\n"
                 "  Makes DIRECTORY (new, empty, or holding only TALLYMAN.MNU) a data directory\n"
                 "  of the made-up net 99:100 of Demonet: compiled nodelist and points, balances,\n"
                 "  payments, a deposit and the report list. Start tallyman there with TALLYMAN\n"
                 "  naming it.\n");
    return argc == 2 ? 0 : 2;
  }
  const std::string directory = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const std::string shown = directory.size() > 1 && directory.back() == '/'
                                ? directory.substr(0, directory.size() - 1)
                                : directory;
  platform::SystemClock clock;
  try {
    switch (demo::PrepareDemoNet(shown, {DEMO_FILES_DIR, DEMO_MENU_FILE}, clock)) {
      case demo::DemoOutcome::kMade:
        std::printf("make-demo: %s holds the demo net 99:100 (Demonet)\n", shown.c_str());
        return 0;
      case demo::DemoOutcome::kAlreadyMade:
        std::printf("make-demo: %s has a default net already; nothing changed\n", shown.c_str());
        return 0;
      case demo::DemoOutcome::kNotEmpty:
        std::fprintf(stderr,
                     "make-demo: %s holds files and no default net; nothing changed (give a new "
                     "or empty directory)\n",
                     shown.c_str());
        return 1;
    }
  } catch (const platform::Failure& failure) {
    std::fprintf(stderr, "make-demo: Error %d: %s; remove %s and run again\n", failure.code(),
                 failure.path().empty() ? failure.what() : failure.Subject().c_str(),
                 shown.c_str());
  } catch (const std::exception& problem) {
    std::fprintf(stderr, "make-demo: %s; remove %s and run again\n", problem.what(), shown.c_str());
  }
  return 1;
}

// menu_compiler OUTPUT PAGE1.txt PAGE2.txt ...: builds TALLYMAN.MNU from the page texts, or names
// the first bad line or page and exits 1 so the build stops.
#include <cstdio>
#include <string>
#include <vector>

#include "menu/menu_text.h"
#include "platform/files/atomic_file.h"
#include "platform/files/failure.h"
#include "platform/files/text_file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: menu_compiler OUTPUT PAGE1.txt [PAGE2.txt ...]\n");
    return 1;
  }
  try {
    std::vector<menu::PageSource> sources;
    for (int i = 2; i < argc; ++i) sources.push_back({argv[i], platform::ReadWholeFile(argv[i])});
    menu::MenuCompile result = menu::CompileMenuPages(sources);
    if (!result.error.empty()) {
      std::fprintf(stderr, "menu_compiler: %s\n", result.error.c_str());
      return 1;
    }
    platform::ReplaceFile(argv[1], result.bytes);
  } catch (const platform::Failure& failure) {
    std::fprintf(stderr, "menu_compiler: %s\n", failure.what());
    return 1;
  }
  return 0;
}

// The readable text form of a menu page (see menu/README.md) and its compilation into the
// 8208-byte pages of TALLYMAN.MNU. Every page passes the same check the program runs on reading.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/records/menu_page.h"

namespace menu {

struct PageParse {
  int page_number = 0;
  common::MenuPage page;
  std::string error;  // "line 12: ..."; empty when the text was read
};

PageParse ParseMenuPageText(std::string_view text);

struct PageSource {
  std::string name;  // for messages
  std::string text;
};

struct MenuCompile {
  std::string bytes;  // the whole menu file
  std::string error;  // names the source; empty when every page compiled
};

// Source k must describe page k. Each page is parsed, checked with common::CheckMenuPage and
// encoded in turn.
MenuCompile CompileMenuPages(const std::vector<PageSource>& sources);

}  // namespace menu

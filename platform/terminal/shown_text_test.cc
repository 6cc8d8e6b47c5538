#include "platform/terminal/shown_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ShownText, ControlCharactersCannotReachTheTerminal) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"BOATS", "BOATS"},
      {"A\x1b[2J\x07"
       "B",
       "A?[2J?B"},
      {"\x1b]2;TITLE\x07", "?]2;TITLE?"},
      {std::string("X\0Y\x7f\x9b\xa0", 6), "X?Y??\xa0"},
      // The C1 controls as UTF-8 (C2 9B) lose their second byte: no CSI in either encoding.
      {"\xc2\x9b"
       "1m",
       "\xc2?1m"},
      {"line\r\nend\t", "line??end?"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace platform

/*
 * Checks that ShownText keeps printable bytes and turns each byte below 32, or from 127 to 159,
 * into ?.
 */
#include "tracker/tracker_text.h"

#include <gtest/gtest.h>

namespace tracker {
namespace {

TEST(ShownText, ControlCharactersCannotReachTheTerminal) {
  EXPECT_EQ(ShownText("BOATS"), "BOATS");
  EXPECT_EQ(ShownText("A\x1b[2J\x07"
                      "B"),
            "A?[2J?B");
  EXPECT_EQ(ShownText(std::string("X\0Y\x7f\x9b\xa0", 6)), "X?Y??\xa0");
}

}  // namespace
}  // namespace tracker

/*
 * Pins Crc16 to its standard test value and checks how first lines are parsed, in both accepted
 * and rejected forms. Small lists get their check value from their own body, so the ^Z cut,
 * LF-only line ends and damage can be tested. A last test checks every real list in the shared
 * data directory.
 */
#include "billing/compiler/nodelist_crc.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/text_file.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

TEST(Crc16, TheCheckValueOfTheStandardTestText) {
  EXPECT_EQ(Crc16("123456789"), 0x31C3);
  // Empty input leaves the starting value of 0 unchanged.
  EXPECT_EQ(Crc16(""), 0);
}

TEST(NodelistCheckValue, TheNumberAfterTheLastColonOfTheFirstLine) {
  struct Case {
    std::string line;
    std::optional<uint16_t> value;
  } cases[] = {
      {";A FidoNet Nodelist for Friday, July 3, 1987 -- Day number 184 : 15943", 15943},
      {";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616", 2616},
      {";A fsxNet Nodelist -- Day number 220 : 16569 ", 16569},
      {";A FidoNet Nodelist for Friday, July 3, 1987 -- Day number 184", std::nullopt},
      {";A list : 65536", std::nullopt},
      {";A list : 12a45", std::nullopt},
      {"Zone,1,North_America : 15943", std::nullopt},  // no comment: no header
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NodelistCheckValue(c.line), c.value) << c.line;
}

TEST(CheckNodelist, BodyUpToTheEndOfListMarkWithLineEndsAsCrLf) {
  const std::string body = "Zone,1,A,B,C,1,9600\r\n,1,D,E,F,1,9600\r\n";
  // The value is the CRC of the body with CR LF line ends, so the LF-only copy below passes only
  // through the CR that NodelistBodyCrc inserts.
  const std::string value = std::to_string(Crc16(body));
  const std::string list = ";A list -- Day number 001 : " + value + "\r\n" + body + "\x1A";
  EXPECT_EQ(CheckNodelist(list), NodelistCheck::kIntact);
  // Bytes after the ^Z do not count; a copy with LF line ends checks the same.
  EXPECT_EQ(CheckNodelist(list + "junk"), NodelistCheck::kIntact);
  EXPECT_EQ(CheckNodelist(";A list -- Day number 001 : " + value +
                          "\nZone,1,A,B,C,1,9600\n,1,D,E,F,1,9600\n"),
            NodelistCheck::kIntact);
  // A list cut short, a changed byte, a changed value.
  EXPECT_EQ(CheckNodelist(list.substr(0, list.size() - 12)), NodelistCheck::kDamaged);
  std::string edited = list;
  // The byte ten from the end lies in the body before the ^Z, so changing it must change the CRC.
  edited[edited.size() - 10] = 'X';
  EXPECT_EQ(CheckNodelist(edited), NodelistCheck::kDamaged);
  // This first line has no colon, so there is no value to check against.
  EXPECT_EQ(CheckNodelist(";A list -- Day number 001\r\n" + body), NodelistCheck::kNoCheckValue);
}

// Every real list passes its own check; a difference file is no nodelist of its own.
TEST(CheckNodelist, RealListsAreIntact) {
  const std::string data = testing_support::SharedDataDir();
  // Without the shared data the test is skipped rather than failed.
  if (data.empty() || !std::filesystem::exists(data + "/nodelists")) {
    GTEST_SKIP() << "the real nodelists are not here";
  }
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data + "/nodelists")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("NODEDIFF")) continue;
    const std::string bytes = platform::ReadWholeFile(entry.path().string());
    EXPECT_EQ(CheckNodelist(bytes), NodelistCheck::kIntact) << name;
    ++checked;
  }
  // Requiring at least one checked list means a folder holding only difference files fails instead
  // of passing with nothing checked.
  EXPECT_GE(checked, 1);
}

}  // namespace
}  // namespace billing

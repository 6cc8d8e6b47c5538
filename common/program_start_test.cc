/*
 * Pins how arguments join into an upper-cased command line and how the TALLYMAN value becomes a
 * directory prefix.
 */
#include "common/program_start.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(CommandLineFromArguments, UpperCasesLettersAndDropsLeadingBlanks) {
  EXPECT_EQ(CommandLineFromArguments({"nodelist", "/u", "2:250", "fidonet"}),
            "NODELIST /U 2:250 FIDONET");
  // An empty first word still adds its blank, " /h", and that leading blank is removed.
  EXPECT_EQ(CommandLineFromArguments({"", "/h"}), "/H");
  EXPECT_EQ(CommandLineFromArguments({"  2:250 rcf"}), "2:250 RCF");
  // A byte outside a to z keeps its value.
  EXPECT_EQ(CommandLineFromArguments({"\xe4"}), "\xe4");
  EXPECT_EQ(CommandLineFromArguments({}), "");
}

TEST(DataDirectoryFromEnvironment, KeepsCaseAndAddsASeparator) {
  EXPECT_EQ(DataDirectoryFromEnvironment(std::nullopt), "");
  EXPECT_EQ(DataDirectoryFromEnvironment(""), "");
  // A backslash is added even after a forward-slash path, and the case of the value stays as it
  // was.
  EXPECT_EQ(DataDirectoryFromEnvironment("/home/Fido/data"), "/home/Fido/data\\");
  EXPECT_EQ(DataDirectoryFromEnvironment("/home/fido/"), "/home/fido/");
  EXPECT_EQ(DataDirectoryFromEnvironment("C:\\TALLY\\"), "C:\\TALLY\\");
}

}  // namespace
}  // namespace common

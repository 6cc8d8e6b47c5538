/*
 * Checks that ContactField trims each field and quotes only fields holding a comma, a double quote
 * or a line break.
 */
#include "reports/contact_list.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

// The last case trims to one double quote, which is doubled and wrapped in quotes, giving four;
// semicolons and apostrophes pass unquoted.
TEST(ContactField, TrimsAndQuotesOnlyWhatASpreadsheetWouldSplit) {
  struct Case {
    std::string field;
    std::string text;
  } cases[] = {
      {"  JOHN SMITH  ", "JOHN SMITH"},
      {"          ", ""},
      {std::string(30, '\0'), ""},  // never written
      {"O'BRIEN; ROOM 4", "O'BRIEN; ROOM 4"},
      {"SMITH, JR.", "\"SMITH, JR.\""},
      {"12 \"OLD\" MILL", "\"12 \"\"OLD\"\" MILL\""},
      {"LINE\r\nBREAK", "\"LINE\r\nBREAK\""},
      {"LINE\nFEED", "\"LINE\nFEED\""},
      {" \" ", "\"\"\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ContactField(c.field), c.text) << c.field;
}

}  // namespace
}  // namespace reports

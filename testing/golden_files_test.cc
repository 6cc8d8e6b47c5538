/*
 * Checks FirstDifferingByte's exact report on a table of cases: equal inputs, a changed text line,
 * a dropped CR, a shorter file and a binary record.
 */
#include "testing/golden_files.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {
namespace {

using namespace std::string_literals;

TEST(FirstDifferingByte, NamesTheByteAndItsLineOrRecord) {
  struct Case {
    const char* what;
    std::string golden;
    std::string written;
    int64_t record_size;
    std::string expected;
  } cases[] = {
      {"the same", "a\r\nb\r\n", "a\r\nb\r\n", 0, "no byte differs"},
      {"a text line", "first\r\nsecond\r\n", "first\r\nsecund\r\n", 0,
       "offset 10; golden 15 bytes, written 15, line 2\n"
       "  golden:  second\\r\n"
       "  written: secund\\r"},
      {"a line end", "one\r\n", "one\n", 0,
       "offset 3; golden 5 bytes, written 4, line 1\n  golden:  one\\r\n  written: one"},
      {"a shorter file", "ab", "a", 0,
       "offset 1; golden 2 bytes, written 1, line 1\n  golden:  ab\n  written: a"},
      {"a record", "\0\0\0\0\x01\x02"s, "\0\0\0\0\x01\x03"s, 4,
       "offset 5 (record 2, offset 1 in it); golden 6 bytes, written 6\n"
       "  golden:  02 \n"
       "  written: 03 "},
  };
  // The case's what names any failing row; "a record" holds NUL bytes, so it takes the hex path,
  // and its offset 5 becomes record 2, offset 1 with a record size of 4.
  for (const Case& c : cases) {
    EXPECT_EQ(FirstDifferingByte(c.golden, c.written, c.record_size), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace testing_support

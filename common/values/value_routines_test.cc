/*
 * Checks the parsing, conversion, key, date and text routines of value_routines against fixed
 * tables of inputs and expected results. Each table test loops over a local Case array and names
 * the failing input in its message. Each overflow test makes its call inside try and reaches FAIL
 * only when nothing is thrown; it then expects a platform::Failure with code kOverflow. The tests
 * share no state.
 */
#include "common/values/value_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/failure.h"

namespace common {
namespace {

TEST(ParseAddress, AcceptedForms) {
  // The text's missing parts come from these: zone 3 and net 333 from current, and kOldNode as the
  // node only when the text starts at the point, so "100.7" gives 3:333/100.7.
  const ZoneNet current{3.0f, 333.0f};
  constexpr float kOldNode = 77.0f;
  struct Case {
    const char* text;
    TypedAddress address;
  } cases[] = {
      {"2:250/100.5", {2, 250, 100, 5}},
      {"2:250/100", {2, 250, 100, 0}},
      {"2:250", {2, 250, 2, 0}},  // the zone is read again as the node
      {"250/100.5", {3, 250, 100, 5}},
      {"250/100", {3, 250, 100, 0}},
      {"100.7", {3, 333, 100, 7}},
      {"100", {3, 333, 100, 0}},
      {".3", {3, 333, kOldNode, 3}},  // only the point is given
      {"2:250/100.1.2", {2, 250, 100, 1.2f}},
      {"  1:2/3.4  ", {1, 2, 3, 4}},
      {"2:-5/-1", {2, -5, -1, 0}},
      {"abc", {3, 333, 0, 0}},
      {"", {0, 0, -1, 0}},
      {"   ", {0, 0, -1, 0}},
      {"N/A", {0, 0, -1, 0}},
      {"n/a", {0, 0, -1, 0}},
      {" n/A ", {0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    const TypedAddress a = ParseAddress(c.text, current, kOldNode);
    EXPECT_EQ(a, c.address) << '"' << c.text << "\" gives " << a.zone << ":" << a.net << "/"
                            << a.node << "." << a.point;
  }
}

// This two-argument call leaves the old node to the parameter's default.
TEST(ParseAddress, ANumberBeyondASingleIsAnOverflow) {
  try {
    ParseAddress("1E50/1", ZoneNet{2.0f, 250.0f});
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), platform::kOverflow);
  }
}

TEST(ParseAddressInRange, NothingWhereParseAddressFails) {
  // Each text holds an exponent, written with E or D, that is beyond the range of a single. The
  // in-range variant returns nullopt where ParseAddress would throw.
  for (const char* text : {"1E50/1", "2:1E99/17", "2:250/1D400", "2:250/5.9E40", "1E999"}) {
    EXPECT_EQ(ParseAddressInRange(text, ZoneNet{2.0f, 250.0f}, 7), std::nullopt) << text;
  }
  // The third argument is the old node, so ".3" under 2:250 gives node 9, point 3.
  EXPECT_EQ(ParseAddressInRange(".3", ZoneNet{2.0f, 250.0f}, 9), (TypedAddress{2, 250, 9, 3}));
}

TEST(TypedAddress, ToARecordAddressAndBack) {
  EXPECT_EQ(ToNodeAddress({2, 250, 100, 5}), (NodeAddress{2, 250, 100, 5}));
  // Stored as a record stores numbers: to the nearest, a half to the even neighbour.
  EXPECT_EQ(ToNodeAddress({2, 250.5f, 100.5f, 4.6f}), (NodeAddress{2, 250, 100, 5}));
  // The int16 limits and negative parts survive the conversion unchanged.
  EXPECT_EQ(ToTypedAddress({-1, 32767, -32768, 0}), (TypedAddress{-1, 32767, -32768, 0}));
  try {
    // 32768 is one past the int16 maximum of 32767.
    ToNodeAddress({2, 250, 32768, 0});
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), platform::kOverflow);
  }
}

TEST(FormatAddress, JoinsTheFourNumbers) {
  // A point of zero is still written.
  EXPECT_EQ(FormatAddress({2, 250, 100, 0}), "2:250/100.0");
  EXPECT_EQ(FormatAddress({1, 2, 3, 4}), "1:2/3.4");
  EXPECT_EQ(FormatAddress({-1, -2, 3, -4}), "-1:-2/3.-4");
  EXPECT_EQ(FormatAddress(kNoAddress), "");
  // A node of -1 yields an empty string even though the other parts are set.
  EXPECT_EQ(FormatAddress({2, 250, -1, 5}), "");
}

// Worked example: 2:250 gives 2*10000+250 = 20250 = 0x4F1A, in upper case without leading zeros. A
// net of 250.4 gives the same key. The negative cases are -1 -> 0xFFFF, -10000 -> 65536-10000 =
// 0xD8F0, and -100000, which no longer fits 16 bits -> 2^32-100000 = 0xFFFE7960.
TEST(NetFileKey, HexOfZoneTimes10000PlusNet) {
  struct Case {
    ZoneNet net;
    const char* key;
  } cases[] = {
      {{2, 250}, "4F1A"},
      {{1, 1}, "2711"},
      {{0, 0}, "0"},
      {{2, 250.4f}, "4F1A"},
      // In single precision 1678:1 rounded onto the key of 1678:0.
      {{1678, 0}, "1000AE0"},
      {{1678, 1}, "1000AE1"},
      {{32767, 32767}, "138858EF"},
      // Negative sums in two's complement, 16 bits while they fit, as HEX$ wrote them.
      {{0, -1}, "FFFF"},
      {{-1, 0}, "D8F0"},
      {{-10, 0}, "FFFE7960"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NetFileKey(c.net), c.key) << ZoneNetText(c.net);
  }
}

// 300000*10000 = 3e9, which is past the int32 maximum of 2147483647.
TEST(NetFileKey, BeyondThe32BitRangeIsAnOverflow) {
  try {
    NetFileKey({300000.0f, 0.0f});
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), platform::kOverflow);
  }
}

// 01-01-1900 is day 1 and 02-29-1900 counts as day 60. 1900 thus has 366 days, which makes
// 01-01-1901 day 367.
TEST(DateToDayNumber, CountsFrom1900WithEveryFourthYearLeap) {
  struct Case {
    const char* date;
    float day_number;
  } cases[] = {
      {"01-01-1900", 1},
      {"02-29-1900", 60},
      {"03-01-1900", 61},
      {"01-01-1901", 367},
      {"01-01-2001", 367},  // only the last two digits of the year count
      // The same serial numbers as spreadsheets, which share the 1900 leap day.
      {"07-04-1976", 27945},
      {"12-31-1999", 36525},
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateToDayNumber(c.date), c.day_number) << c.date;
  }
}

TEST(DateToDayNumber, SeparatorsAndWidthsAgree) {
  // The order is month, day, year. Dashes or slashes, one- or two-digit months and days, and two-
  // or four-digit years must all give the same day.
  float day = DateToDayNumber("03-07-93");
  for (const char* date : {"03-07-1993", "3/7/93", "3-7-93", "03/07/1993", "3/07/1993"}) {
    EXPECT_EQ(DateToDayNumber(date), day) << date;
  }
  // 1992 is a leap year, so the day after 02-29 is 03-01; in 1993 it follows 02-28.
  EXPECT_EQ(DateToDayNumber("03-01-1992"), DateToDayNumber("02-29-1992") + 1);
  EXPECT_EQ(DateToDayNumber("03-01-1993"), DateToDayNumber("02-28-1993") + 1);
}

// Blank-padded fields made only of four NUL bytes, or of four 0xFF or 0x7F bytes, trim to empty.
// Three NULs, and NULs followed by a letter, are kept as they stand.
TEST(TrimText, BlanksAndNeverWrittenFields) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"  AB  ", "AB"},
      {"", ""},
      {"   ", ""},
      {"\tA\t", "\tA\t"},  // only character 32 is a blank
      {"\0\0\0\0"s, ""},
      {" \0\0\0\0\0 "s, ""},
      {"\0\0\0"s, "\0\0\0"s},
      {"\xFF\xFF\xFF\xFF", ""},
      {"\x7F\x7F\x7F\x7F", ""},
      {"AAAA", "AAAA"},
      {"\0\0\0\0X"s, "\0\0\0\0X"s},
  };
  for (const Case& c : cases) {
    // The size is printed because the text itself may not be printable.
    EXPECT_EQ(TrimText(c.text), c.trimmed) << c.text.size();
  }
}

TEST(AddTrailingBackslash, AddsOnlyWhenMissing) {
  EXPECT_EQ(AddTrailingBackslash("C:\\DATA"), "C:\\DATA\\");
  EXPECT_EQ(AddTrailingBackslash("C:\\DATA\\"), "C:\\DATA\\");
  // An empty path becomes a lone backslash.
  EXPECT_EQ(AddTrailingBackslash(""), "\\");
  // A forward slash does not count as a trailing separator.
  EXPECT_EQ(AddTrailingBackslash("data/"), "data/\\");
}

TEST(TrimBlanks, RemovesBlanksOnly) {
  // Only spaces are removed; the tab stays.
  EXPECT_EQ(TrimBlanks("  echo\t"), "echo\t");
  EXPECT_EQ(TrimBlanks("  two words  "), "two words");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks(std::string(4, '\0')), std::string(4, '\0'));  // unlike TrimText
}

// Boxes wrap a message given in one piece: at blanks, and a word longer than a row (a path) fills
// the rows it needs from where it starts; never a row past the width.
TEST(WrapToWidth, AtBlanksAndThroughWordsLongerThanARow) {
  struct Case {
    const char* text;
    size_t width;
    std::vector<std::string> rows;
  } cases[] = {
      {"", 10, {""}},
      {"fits whole", 10, {"fits whole"}},
      {"two rows of words", 10, {"two rows", "of words"}},
      {"see /srv/fido/tallyman/AREASUM.DAT now",
       10,
       {"see /srv/f", "ido/tallym", "an/AREASUM", ".DAT now"}},
  };
  // "two rows of words" at width 10 breaks at the blank after "two rows" (8 characters), and that
  // blank is dropped. In the path case "see " is followed by the path itself, which fills the row
  // to exactly 10 characters and carries on in the next rows.
  for (const Case& c : cases) EXPECT_EQ(WrapToWidth(c.text, c.width), c.rows) << c.text;
}

TEST(UpperCase, OnlyAToZ) {
  EXPECT_EQ(UpperCase("fido.General_1"), "FIDO.GENERAL_1");
  // Bytes 0x82 and 0xE9 are left unchanged; only a to z are raised.
  EXPECT_EQ(UpperCase("\x82t\xe9"), "\x82T\xe9");
}

TEST(ZoneNetText, PlainNumbersWithoutBlanks) {
  EXPECT_EQ(ZoneNetText({2, 250}), "2:250");
  // The zone is printed even when it is zero.
  EXPECT_EQ(ZoneNetText({0, 9999}), "0:9999");
}

}  // namespace
}  // namespace common

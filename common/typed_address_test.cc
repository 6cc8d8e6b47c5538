/*
 * Pins the strict reading of typed addresses: which texts give which NodeAddress, and which the
 * node-range check flags as a node the database cannot hold.
 */
#include "common/typed_address.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// Each refused text breaks one rule: "2:250" has no node after its zone, "5.5.5" and "1.5e3" carry
// a point that is not all digits, "2 :250/5" keeps a blank inside, and ".3" has no node shown to
// fill in.
TEST(ReadTypedAddress, WholeNumbersInRangeOnly) {
  const ZoneNet net250{2.0f, 250.0f};
  struct Case {
    const char* text;
    std::optional<NodeAddress> address;
  } cases[] = {
      {"201", NodeAddress{2, 250, 201, 0}},
      {" 201.3 ", NodeAddress{2, 250, 201, 3}},
      {"251/5", NodeAddress{2, 251, 5, 0}},
      {"1:105/0", NodeAddress{1, 105, 0, 0}},
      {"3:640/201.32767", NodeAddress{3, 640, 201, 32767}},
      {"32767:32767/9999", NodeAddress{32767, 32767, 9999, 0}},
      {"", std::nullopt},
      {"N/A", std::nullopt},
      {"10000", std::nullopt},
      {"2:250/40000", std::nullopt},
      {"0:250/5", std::nullopt},
      {"2:250", std::nullopt},
      {"-5", std::nullopt},
      {"5.5.5", std::nullopt},
      {"1.5e3", std::nullopt},
      {"2:250/5.", std::nullopt},
      {"2:250/5.32768", std::nullopt},
      {"2:32768/5", std::nullopt},
      {"2 :250/5", std::nullopt},
      {"abc", std::nullopt},
      {".3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTypedAddress(c.text, net250), c.address) << c.text;
}

TEST(ReadTypedAddress, APointAloneNamesAPointOfTheNodeShown) {
  EXPECT_EQ(ReadTypedAddress(".3", ZoneNet{2.0f, 250.0f}, 5), (NodeAddress{2, 250, 5, 3}));
  EXPECT_EQ(ReadTypedAddress(".x", ZoneNet{2.0f, 250.0f}, 5), std::nullopt);
}

// Parts taken from current_net must pass the same range and whole-number checks: zone 0 and net
// 250.5 fail, but a text that gives every part never uses them.
TEST(ReadTypedAddress, TheCurrentNetMustBeInRangeWhenItFillsIn) {
  EXPECT_EQ(ReadTypedAddress("5", ZoneNet{0.0f, 0.0f}), std::nullopt);
  EXPECT_EQ(ReadTypedAddress("2:250/5", ZoneNet{0.0f, 0.0f}), (NodeAddress{2, 250, 5, 0}));
  EXPECT_EQ(ReadTypedAddress("5", ZoneNet{2.0f, 250.5f}), std::nullopt);
}

// "13401.2" takes zone and net from net250; "10000.x" and "0:250/10000" fail on another part, so
// they are no address at all rather than a node beyond the database.
TEST(NamesNodeBeyondDatabase, OnlyAnAddressWhoseNodeHasNoSlot) {
  const ZoneNet net250{2.0f, 250.0f};
  struct Case {
    const char* text;
    bool beyond;
  } cases[] = {
      {"2:5020/10000", true},
      {"1:134/13401", true},
      {"13401.2", true},
      {"250/32767", true},
      {"2:250/9999", false},
      {"5", false},
      {"2:250/32768", false},
      {"2:250/123456", false},
      {"0:250/10000", false},
      {"10000.x", false},
      {"", false},
      {"abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesNodeBeyondDatabase(c.text, net250), c.beyond) << c.text;
    // Never both: an address the screens take is never refused for its node number.
    if (c.beyond) {
      EXPECT_EQ(ReadTypedAddress(c.text, net250), std::nullopt) << c.text;
    }
  }
}

}  // namespace
}  // namespace common

#include "billing/money/deposit_record.h"

#include <gtest/gtest.h>

#include <array>

namespace billing {
namespace {

TEST(DepositRecord, PinnedBytesOfACashPayment) {
  DepositRecord item = MakeDepositRecord("3:640/201.0", "CASH", 20.05f);
  std::array<uint8_t, kDepositRecordSize> bytes{};
  EncodeDepositRecord(item, bytes);
  // 16005 for the texts, 20 dollars and 5 cents.
  std::string expected = std::string("3:640/201.0    CASH        ") +
                         std::string("\x66\x66\xa0\x41", 4) + std::string("\x9e\x3e", 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  EXPECT_EQ(item.check_word, 16030);
  EXPECT_EQ(DecodeDepositRecord(bytes), item);
}

TEST(CheckWord, WeighsEveryCharacterAndTheAmount) {
  struct Case {
    const char* address;
    const char* check;
    float amount;
    int16_t word;
  } cases[] = {
      {"3:640/201.0", "1234", 30.0f, 14536},
      {"3:640/201.0", "1234", 25.0f, 14531},
      {"3:640/201.0", "CASH", 20.05f, 16030},
      {"3:640/201.0", "CASH", .29f, 16034},        // 29 cents, not 28.99...
      {"3:640/201.0", "CASH", -20.05f, 15980},     // the cents count against the dollars too
      {"3:640/201.0", "CASH", 12.345f, 16051},     // 12 + 34.5, the whole part of 16051.5
      {"3:640/201.0", "CASH", -99999.99f, 14211},  // reduced to 0..32767
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckWord(c.address, c.check, c.amount), c.word) << c.check << " " << c.amount;
  }
  // Positions count: the same characters in another order give another word.
  EXPECT_NE(CheckWord("3:640/201.0", "12", 1), CheckWord("3:640/201.0", "21", 1));
}

}  // namespace
}  // namespace billing

/*
 * Tests that reference codes are described against a reader of three notes and that notes are read
 * only for a usable "ADJU!n". Also checks that pushing entries keeps their order and that history
 * lines keep their widths and sign.
 */
#include "billing/node_database/account_history.h"

#include <gtest/gtest.h>

#include <map>

#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {
namespace {

using common::HistoryEntry;

// Notes 1 to 3 of a net; anything else is past the end of the file.
std::optional<std::string> ThreeNotes(int64_t note_number) {
  // Notes are 80 characters wide, as stored in the file; note 3's leading blanks show that the
  // description trims them.
  static const std::map<int64_t, std::string> notes = {
      {1, common::FixedText("Waived late fee", 80)},
      {2, common::FixedText("", 80)},
      {3, common::FixedText("  Correction to Deposit", 80)}};
  auto found = notes.find(note_number);
  if (found == notes.end()) return std::nullopt;
  return found->second;
}

TEST(DescribeHistoryReference, EveryCode) {
  struct Case {
    std::string reference;
    std::string description;
  } cases[] = {
      {"1234        ", "Received payment, check #1234"},
      {"", "Received payment, check #"},
      {"RB1234", "Check #1234 returned"},
      {"D1234", "Check #1234 redeposited"},
      {"D 77", "Check #77 redeposited"},
      // A check number that begins with D can only be read as a redeposit.
      {"DX-500", "Check #X-500 redeposited"},
      {"ALT12", "Credit for echo, charged to node 250/12"},
      {"FOR12", "Echo charge for node 250/12"},
      {"BFWD", "Balance forward from previous billing system"},
      {"BFWDX", "Received payment, check #BFWDX"},
      {"CASH", "Received payment, cash"},
      {"  CASH  ", "Received payment, cash"},
      {"ECHO", "Periodic Echo Charge"},
      {"ADJU", "Adjustment by accountant"},
      {"ADJUST", "Adjustment by accountant"},
      {"ADJU!1", "Adjustment: Waived late fee"},
      {"ADJU!3", "Adjustment: Correction to Deposit"},
      {"ADJU!2", "Adjustment: "},
      {"ADJU!0", "Adjustment: "},
      {"ADJU!-4", "Adjustment: "},
      {"ADJU!4", "Adjustment: "},
      {"ADJU!", "Adjustment: "},
      {"ADJU!99999999", "Adjustment: "},
      {"RCSC", "Service Charge for Returned Check"},
  };
  // Net 250 supplies the "250/" of the ALT and FOR descriptions; the reference is streamed so that
  // a failure names its case.
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeHistoryReference(c.reference, 250, ThreeNotes), c.description) << c.reference;
  }
}

TEST(DescribeHistoryReference, ReadsNoNoteForOtherCodes) {
  int reads = 0;
  // A reader that only counts its calls and finds no note.
  auto counting = [&reads](int64_t) -> std::optional<std::string> {
    ++reads;
    return std::nullopt;
  };
  // None of these reaches the reader: a bare or non-'!' adjustment code, another code, and "!"
  // numbers that are out of range or not numeric.
  for (std::string_view reference : {"ADJU", "ADJUST", "1234", "ADJU!0", "ADJU!x"}) {
    DescribeHistoryReference(reference, 250, counting);
  }
  EXPECT_EQ(reads, 0);
  // A usable number calls the reader exactly once, even though the note is missing.
  DescribeHistoryReference("ADJU!7", 250, counting);
  EXPECT_EQ(reads, 1);
}

TEST(AdjustmentReference, PlainDigits) {
  EXPECT_EQ(AdjustmentReference(3), "ADJU!3");
  EXPECT_EQ(AdjustmentReference(1200), "ADJU!1200");
}

// An entry in January of year 93 on the given day, its reference padded to 12 as PushHistoryEntry
// stores it.
HistoryEntry Filled(int16_t day, std::string_view reference, float amount) {
  HistoryEntry entry = common::EmptyHistoryEntry();
  entry.date = common::RecordDate{1, day, 93};
  entry.reference = common::FixedText(reference, 12);
  entry.amount = amount;
  entry.entry_type = common::kBillingHistoryEntryType;
  return entry;
}

TEST(PushHistoryEntry, IntoAnEmptyHistory) {
  common::NodeRecord record;
  // With every entry empty, the test can see that only the last slot changes.
  record.history.fill(common::EmptyHistoryEntry());
  // "03-05-2004" yields month 3, day 5 and year 4, its last two digits.
  PushHistoryEntry(record, "ADJU!3", 2.5f, "03-05-2004");
  const HistoryEntry& newest = record.history[99];
  EXPECT_EQ(newest.date, (common::RecordDate{3, 5, 4}));
  EXPECT_EQ(newest.reference, "ADJU!3      ");
  EXPECT_EQ(newest.amount, 2.5f);
  EXPECT_EQ(newest.entry_type, 13);
  // The 99 shifted entries were empty and still equal the empty entry.
  for (size_t i = 0; i < 99; ++i) EXPECT_EQ(record.history[i], common::EmptyHistoryEntry()) << i;
}

TEST(PushHistoryEntry, IntoAFullHistoryDropsTheOldest) {
  common::NodeRecord record;
  for (size_t i = 0; i < 100; ++i) {
    // Entry i gets reference i + 1, so after the push the oldest left reads "2" and the one before
    // the newest reads "100".
    record.history[i] = Filled(static_cast<int16_t>(i % 28 + 1), std::to_string(i + 1), 1.f);
  }
  // The 24-character reference is cut to its first 12.
  PushHistoryEntry(record, "A-VERY-LONG-CHECK-NUMBER", -25.f, "12-31-1999");
  EXPECT_EQ(common::TrimText(record.history[0].reference), "2");
  EXPECT_EQ(common::TrimText(record.history[98].reference), "100");
  EXPECT_EQ(record.history[99].reference, "A-VERY-LONG-");
  EXPECT_EQ(record.history[99].date, (common::RecordDate{12, 31, 99}));
  EXPECT_EQ(record.history[99].amount, -25.f);
}

TEST(HistoryLineText, DateDescriptionAndMoney) {
  // "$25.50" is six characters, right-aligned in 9 behind three blanks; the description is padded
  // to 47.
  EXPECT_EQ(HistoryLineText(Filled(5, "CASH", 25.5f), "Received payment, cash"),
            "01/05/93 " + common::FixedText("Received payment, cash", 47) + "   $25.50");
  HistoryEntry entry = Filled(5, "x", -1234.5f);
  entry.date = common::RecordDate{3, 5, 4};
  std::string line = HistoryLineText(entry, std::string(60, 'd'));
  // "-$1234.50" fills exactly 9 columns and the 60-character description is cut to 47: 8 + 1 + 47
  // + 9 = 65.
  EXPECT_EQ(line, "03/05/04 " + std::string(47, 'd') + "-$1234.50");
  EXPECT_EQ(line.size(), 65u);
}

TEST(HistoryLineText, AWideAmountIsShownWholeWithItsSign) {
  HistoryEntry entry = Filled(5, "x", -12345.67f);
  std::string line = HistoryLineText(entry, std::string(60, 'd'));
  // Ten characters of money take one column from the description, leaving 46, so the line stays 65
  // long.
  EXPECT_EQ(line, "01/05/93 " + std::string(46, 'd') + "-$12345.67");
  EXPECT_EQ(line.size(), 65u);
}

}  // namespace
}  // namespace billing

/*
 * Checks the queue's exact bytes for every keyword and date form, and that successive appends
 * extend the file in order. It also checks that dates come from the clock at the time of writing.
 * A failed or size-limited append must leave the file unchanged, and the test parser must refuse
 * text that departs from the written layout.
 */
#include "billing/node_database/pending_queue.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "billing/node_database/pending_queue_testing.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/file_size_limit.h"

namespace billing {
namespace {

// A print zone: the plain number padded with blanks to 14 columns.
std::string Zone(std::string_view number) {
  std::string text(number);
  text.resize(14, ' ');
  return text;
}

PendingEntry Entry(common::TypedAddress address, std::string keyword, PendingDateForm form,
                   PendingNumber number) {
  return PendingEntry{address, std::move(keyword), form, number};
}

// Every kind, byte for byte, appended on 03-07-1993.
TEST(PendingEntryText, EveryKindByteForByte) {
  using enum PendingDateForm;
  // Plain numbers carry a blank before them and one after, so 3 becomes " 3 " while a negative
  // starts with "-".
  const std::string node = Zone(" 3 ") + Zone(" 640 ") + Zone(" 201 ") + Zone(" 0 ");
  const std::string forum = Zone(" 0 ") + Zone(" 0 ") + Zone(" 0 ") + Zone(" 0 ");
  // A path far longer than any column width checks that the keyword is written whole, not cut.
  const std::string path = "FIL*/var/lib/tallyman/" + std::string(100, 'D') + "/Z071405.TMZ";
  struct Case {
    PendingEntry entry;
    std::string expected;
  } cases[] = {
      {Entry({3, 640, 201, 0}, "CASH", kLong, 25.5f), node + "CASH\r\n03-07-1993\r\n 25.5 \r\n"},
      {Entry({3, 640, 201, 0}, "1234A", kLong, 25.0f), node + "1234A\r\n03-07-1993\r\n 25 \r\n"},
      {Entry({3, 640, 201, 0}, "OKNOW", kLong, 0.5f), node + "OKNOW\r\n03-07-1993\r\n .5 \r\n"},
      {Entry({3, 640, 201, 0}, "ADJUST", kLong, -12.75f),
       node + "ADJUST\r\n03-07-1993\r\n-12.75 \r\n"},
      // A single shows 7 digits, the balance before it is cut to cents included.
      {Entry({3, 640, 201, 0}, "OKNOW", kLong, 1234.5678f),
       node + "OKNOW\r\n03-07-1993\r\n 1234.568 \r\n"},
      {Entry({0, 0, 0, 0}, "BNK*", kShort, 30.0), forum + "BNK*\r\n03-07-93\r\n 30 \r\n"},
      {Entry({3, 640, 201, 0}, "BNK*", kShort, 1234.56789012),
       node + "BNK*\r\n03-07-93\r\n 1234.56789012 \r\n"},
      {Entry({0, 0, 0, 0}, path, kShort, 0), forum + path + "\r\n03-07-93\r\n 0 \r\n"},
      {Entry({2, 250, 5, 3}, "FIL*/data/N4F1A.RPT", kShort, 0),
       Zone(" 2 ") + Zone(" 250 ") + Zone(" 5 ") + Zone(" 3 ") +
           "FIL*/data/N4F1A.RPT\r\n03-07-93\r\n 0 \r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PendingEntryText(c.entry, "03-07-1993"), c.expected) << c.entry.keyword;
  }
  // With an empty data directory prefix the file forward line is 71 characters: 56 columns of
  // address, "FIL*" and the 11 characters of a forwarded report's name.
  std::string text =
      PendingEntryText(Entry({0, 0, 0, 0}, "FIL*Z071405.TMZ", kShort, 0), "03-07-1993");
  EXPECT_EQ(text.find("\r\n"), 71u);
  // Offset 56 is column 57 counting from one: four zones of 14 columns.
  EXPECT_EQ(text.find("FIL*"), 56u);
}

TEST(AppendPendingEntry, FirstAppendCreatesTheQueueAndTheNextFollowsIt) {
  TestState t;
  t.state.data_dir = t.dir.prefix();
  const common::ZoneNet net{3, 640};
  EXPECT_EQ(PendingQueueFileName(net), "N77B0.NPD");
  // The negative amount prints "-3 " with no leading blank, unlike the " 25.5 " after it.
  AppendPendingEntry(t.state, net, Entry({3, 640, 201, 0}, "OKNOW", PendingDateForm::kLong, -3.0f));
  AppendPendingEntry(t.state, net, Entry({3, 640, 201, 0}, "CASH", PendingDateForm::kLong, 25.5f));
  const std::string node = Zone(" 3 ") + Zone(" 640 ") + Zone(" 201 ") + Zone(" 0 ");
  EXPECT_EQ(t.dir.Read("N77B0.NPD"),
            node + "OKNOW\r\n03-07-1993\r\n-3 \r\n" + node + "CASH\r\n03-07-1993\r\n 25.5 \r\n");

  // Parsing the file back checks that both entries keep their order, node, date and value.
  auto entries = testing::ReadPendingQueue(t.state.data_dir, {3, 640});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].keyword, "CASH");
  EXPECT_EQ(entries[1].node, 201);
  EXPECT_EQ(entries[1].date, "03-07-1993");
  EXPECT_DOUBLE_EQ(entries[1].number, 25.5);
  EXPECT_DOUBLE_EQ(entries[0].number, -3);
}

TEST(AppendPendingEntry, DatesComeFromTheClockAtTheMomentOfWriting) {
  TestState t;
  t.state.data_dir = t.dir.prefix();
  // The clock gives both dates; the short-form entry comes out as "12-31-04".
  t.clock.Set("12-31-2004", "23:59:59");
  AppendPendingEntry(t.state, {2, 250}, Entry({0, 0, 0, 0}, "BNK*", PendingDateForm::kShort, 7.0));
  AppendPendingEntry(t.state, {2, 250},
                     Entry({2, 250, 5, 0}, "ADJUST", PendingDateForm::kLong, 1.f));
  auto entries = testing::ReadPendingQueue(t.state.data_dir, {2, 250});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].date, "12-31-04");
  EXPECT_EQ(entries[1].date, "12-31-2004");
}

TEST(AppendPendingEntry, AFailedWriteLeavesTheQueueAtItsOldLength) {
  TestState t;
  t.state.data_dir = t.dir.prefix();
  const PendingEntry entry = Entry({3, 640, 201, 0}, "CASH", PendingDateForm::kLong, 25.5f);
  AppendPendingEntry(t.state, {3, 640}, entry);
  const std::string before = t.dir.Read("N77B0.NPD");
  // Room for the address line of a second entry, not for its date and amount.
  for (int64_t room : {0, 30, 60, 72}) {
    try {
      // The limit is the current size plus room, and each room is below the 82 bytes of a full
      // entry, so the write must fail.
      testing_support::ScopedFileSizeLimit limit(static_cast<int64_t>(before.size()) + room);
      AppendPendingEntry(t.state, {3, 640}, entry);
      ADD_FAILURE() << "no failure with room " << room;
    } catch (const platform::Failure&) {
    }
    // After each refused write the file is byte for byte as before, with no partial entry
    // appended.
    EXPECT_EQ(t.dir.Read("N77B0.NPD"), before) << room;
  }
  // Once the limit goes out of scope the same append succeeds, giving two entries.
  AppendPendingEntry(t.state, {3, 640}, entry);
  EXPECT_EQ(testing::ReadPendingQueue(t.state.data_dir, {3, 640}).size(), 2u);
}

TEST(AppendPendingEntry, IsOneCountedWriteThatFailsWhole) {
  TestState t;
  t.state.data_dir = t.dir.prefix();
  const PendingEntry entry = Entry({3, 640, 201, 0}, "CASH", PendingDateForm::kLong, 25.5f);
  AppendPendingEntry(t.state, {3, 640}, entry);
  const std::string before = t.dir.Read("N77B0.NPD");
  {
    platform::ScopedFileFaults faults;
    AppendPendingEntry(t.state, {3, 640}, entry);
    // The fault recorder counts file operations; a count of one shows the entry goes out in a
    // single write.
    EXPECT_EQ(faults.operations(), 1);
  }
  const std::string two = t.dir.Read("N77B0.NPD");
  EXPECT_EQ(two, before + before);
  platform::ScopedFileFaults faults;
  // Failing that one operation with ENOSPC must throw and leave both earlier entries untouched.
  faults.FailAt(1, ENOSPC);
  EXPECT_THROW(AppendPendingEntry(t.state, {3, 640}, entry), platform::Failure);
  EXPECT_EQ(t.dir.Read("N77B0.NPD"), two);
}

TEST(AppendPendingEntry, AReadOnlyDataDirectoryIsAFailure) {
  TestState t;
  // The data directory does not exist, so the queue file cannot be created.
  t.state.data_dir = t.dir.prefix() + "missing/";
  // A default entry is enough, since the write itself fails.
  EXPECT_THROW(AppendPendingEntry(t.state, {3, 640}, PendingEntry{}), platform::Failure);
}

TEST(ParsePendingQueue, RefusesWhatTheCompanionProcessorCouldNotRead) {
  const std::string good = PendingEntryText(
      Entry({3, 640, 201, 0}, "CASH", PendingDateForm::kLong, 25.5f), "03-07-1993");
  // Two good entries back to back parse as two.
  EXPECT_EQ(testing::ParsePendingQueue(good + good).size(), 2u);
  // Each variant breaks the exact layout: a missing final CR LF, the date and number lines
  // dropped, address numbers off their zones, a date without leading zeros, and an amount with a
  // trailing zero and no sign blank.
  const std::string bad[] = {
      good.substr(0, good.size() - 2),                 // no line end
      good.substr(0, good.find("03-07")),              // two lines
      " 3  640" + good.substr(good.find("CASH") - 7),  // zones not at their columns
      std::string(good).replace(good.find("03-07-1993"), 10, "3-7-1993  "),
      std::string(good).replace(good.find(" 25.5 "), 6, "25.50 "),
  };
  for (const std::string& bytes : bad) {
    // Refusal is a std::runtime_error thrown by the parser, not an empty result.
    EXPECT_THROW(testing::ParsePendingQueue(bytes), std::runtime_error) << bytes;
  }
}

}  // namespace
}  // namespace billing

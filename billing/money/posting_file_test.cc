/*
 * Tests of the posting file: an encoded posting decodes back only when whole and only with names
 * inside the data directory, and carrying out a posting writes in order and removes the posting
 * file. Replaying a file that an earlier run left brings a queue or node record to its state
 * after, without doubling or losing anything. A record that someone else changed, and a file that
 * does not decode, are left for the operator.
 */
#include "billing/money/posting_file.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace billing {
namespace {

// A posting with one step of each kind, so the round trip covers every field, including node field
// changes and a check text.
Posting SamplePosting() {
  Posting posting;
  posting.NodeFields("N77B0.NOD", 4096, {{153, std::string("\0\0\xc8\xc1", 4), "abcd"}},
                     "node 3:640/201.0, payment of $20.05");
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'x'));
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n");
  posting.Delete("DEPOSIT.DAT");
  return posting;
}

TEST(EncodePosting, RoundTripsAndRefusesAnythingElse) {
  const Posting posting = SamplePosting();
  const std::string bytes = EncodePosting(posting);
  EXPECT_EQ(DecodePosting(bytes), posting);
  // Every shorter file, a longer one, and names that would leave the data directory.
  for (size_t length = 0; length < bytes.size(); ++length) {
    // Each cut-off prefix, down to zero bytes, must be refused, so a posting file torn while it
    // was being stored is never carried out in part.
    EXPECT_EQ(DecodePosting(bytes.substr(0, length)), std::nullopt) << length;
  }
  EXPECT_EQ(DecodePosting(bytes + "x"), std::nullopt);
  // Parent references, absolute paths, a drive letter, a backslash and the empty name all encode,
  // but decoding must refuse every one of them.
  for (const char* name : {"../N77B0.NPD", "/etc/passwd", "C:X", "A\\B", ""}) {
    Posting bad;
    bad.Write(name, 0, "x");
    EXPECT_EQ(DecodePosting(EncodePosting(bad)), std::nullopt) << name;
  }
}

TEST(CarryOutPosting, WritesInOrderAndDeletesThePostingFile) {
  testing_support::TempDir dir;
  dir.Write("DEPOSIT.DAT", std::string(33, 'a'));
  dir.Write("N77B0.NPD", "0123456789");
  Posting posting;
  // Offset 33 is the file's length, so this write appends a second 33-byte record after the 33 'a'
  // bytes.
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'b'));
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n");
  EXPECT_TRUE(CarryOutPosting(dir.prefix(), posting).empty());
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"), std::string(33, 'a') + std::string(33, 'b'));
  EXPECT_EQ(dir.Read("N77B0.NPD"), "0123456789entry\r\n");
  EXPECT_FALSE(dir.Exists(kPostingFileName));
  // A second posting holding only a delete step shows that kDelete removes the data file itself.
  posting.steps.clear();
  posting.Delete("DEPOSIT.DAT");
  CarryOutPosting(dir.prefix(), posting);
  EXPECT_FALSE(dir.Exists("DEPOSIT.DAT"));
}

TEST(ReplayPostingFile, QueueEntryIsNeitherDoubledNorLost) {
  struct Case {
    const char* queue_at_replay;  // nullptr: no file
    const char* queue_after;
  } cases[] = {
      {"0123456789", "0123456789entry\r\n"},           // not yet written
      {"0123456789entry\r\n", "0123456789entry\r\n"},  // written already
      {"0123456789ent", "0123456789entry\r\n"},        // torn
      {"", "entry\r\n"},                               // the companion took the queue away
      {nullptr, "entry\r\n"},
      {"01234", "01234entry\r\n"},
      {"0123456789other\r\n", "0123456789other\r\nentry\r\n"},
  };
  // Each case plans the same append at offset 10, the queue's length when planned. A queue already
  // holding the entry at 10 is left alone and a torn tail is completed. A queue now shorter than
  // 10, empty or missing gets the entry at its end. A different entry at 10 keeps its text, with
  // ours appended after it.
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    if (c.queue_at_replay != nullptr) dir.Write("N77B0.NPD", c.queue_at_replay);
    Posting posting;
    posting.QueueAppend("N77B0.NPD", 10, "entry\r\n");
    dir.Write(kPostingFileName, EncodePosting(posting));
    PostingReplay replay = ReplayPostingFile(dir.prefix());
    EXPECT_TRUE(replay.found);
    // The streamed text names the failing case; a missing queue shows as empty.
    EXPECT_EQ(dir.Read("N77B0.NPD"), c.queue_after) << (c.queue_at_replay ? c.queue_at_replay : "");
    EXPECT_FALSE(dir.Exists(kPostingFileName));
  }
}

TEST(ReplayPostingFile, NodeFieldsChangeOnlyFromTheirValuesBefore) {
  struct Case {
    std::string field_at_replay;
    std::string field_after;
    bool to_check;
  } cases[] = {
      {"BBBB", "AAAA", false},  // before: written
      {"AAAA", "AAAA", false},  // after: nothing to do
      {"AABB", "AAAA", false},  // torn write of the field: completed
      {"CCCC", "CCCC", true},   // changed by someone else: left for the operator
      {"BBBC", "BBBC", true},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    // Ten filler bytes come before the node record at offset 10: the first field at record offset
    // 0, two filler bytes, then the two-byte second field at record offset 6.
    dir.Write("N77B0.NOD", std::string(10, '-') + c.field_at_replay + "--" + "xy");
    Posting posting;
    posting.NodeFields("N77B0.NOD", 10, {{0, "BBBB", "AAAA"}, {6, "xy", "zw"}}, "node 3:640/1.0");
    dir.Write(kPostingFileName, EncodePosting(posting));
    PostingReplay replay = ReplayPostingFile(dir.prefix());
    // As the cases show, a torn first field ("AABB") is completed. One holding neither its before
    // nor its after bytes leaves the whole step undone, so the second field keeps "xy".
    const std::string rest = c.to_check ? "--xy" : "--zw";
    EXPECT_EQ(dir.Read("N77B0.NOD"), std::string(10, '-') + c.field_after + rest)
        << c.field_at_replay;
    // Only the check text of the step that could not be carried out is reported.
    EXPECT_EQ(replay.nodes_to_check, c.to_check ? NodesToCheck{"node 3:640/1.0"} : NodesToCheck{});
  }
}

TEST(ReplayPostingFile, AnUnreadablePostingFileIsKeptAside) {
  testing_support::TempDir dir;
  // With no posting file in the directory, replay finds nothing.
  EXPECT_FALSE(ReplayPostingFile(dir.prefix()).found);
  dir.Write(kPostingFileName, "TALLPOST\x01");
  PostingReplay replay = ReplayPostingFile(dir.prefix());
  EXPECT_TRUE(replay.found);
  EXPECT_TRUE(replay.unreadable);
  EXPECT_FALSE(dir.Exists(kPostingFileName));
  // The file that does not decode is kept byte for byte under TALLPOST.BAD, not discarded.
  EXPECT_EQ(dir.Read("TALLPOST.BAD"), "TALLPOST\x01");
}

}  // namespace
}  // namespace billing

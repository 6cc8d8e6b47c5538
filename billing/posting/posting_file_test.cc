#include "billing/posting/posting_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <limits>

#include "platform/files/file_faults.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

Posting SamplePosting() {
  Posting posting;
  posting.NodeFields("N77B0.NOD", 4096, {{153, std::string("\0\0\xc8\xc1", 4), "abcd"}},
                     "node 3:640/201.0, payment of $20.05");
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'x'));
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n", "N77B0.NPD: CASH entry");
  posting.Delete("DEPOSIT.DAT");
  return posting;
}

TEST(Crc32, TheCheckValueOfZipFiles) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
}

TEST(EncodePosting, RoundTripsAndRefusesAnythingElse) {
  Posting posting = SamplePosting();
  posting.steps[2].done = true;
  const std::string bytes = EncodePosting(posting);
  EXPECT_EQ(DecodePosting(bytes), posting);
  // Every shorter file, a longer one.
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_EQ(DecodePosting(bytes.substr(0, length)), std::nullopt) << length;
  }
  EXPECT_EQ(DecodePosting(bytes + "x"), std::nullopt);
  // Names that would leave the data directory, name a folder entry, or are no DOS data file name.
  for (const char* name : {"../N77B0.NPD", "/etc/passwd", "C:X", "A\\B", "", ".", "..", "A/B.DAT",
                           "n77b0.npd", "TALLPOST.PST", "TALLPOST.BAD", "NINECHARS.DAT",
                           "N77B0.NPDX", "N77B0.", ".NPD", "A.B.C", "A B.DAT"}) {
    Posting bad;
    bad.Write(name, 0, "x");
    EXPECT_EQ(DecodePosting(EncodePosting(bad)), std::nullopt) << name;
  }
  Posting with_nul;
  with_nul.Write(std::string("A\0B.DAT", 7), 0, "x");
  EXPECT_EQ(DecodePosting(EncodePosting(with_nul)), std::nullopt);
  Posting negative;
  negative.Write("DEPOSIT.DAT", -1, "x");
  EXPECT_EQ(DecodePosting(EncodePosting(negative)), std::nullopt);
  // Only a queue append is ever marked done.
  Posting marked_write;
  marked_write.Write("DEPOSIT.DAT", 0, "x");
  marked_write.steps[0].done = true;
  EXPECT_EQ(DecodePosting(EncodePosting(marked_write)), std::nullopt);
}

TEST(EncodePosting, EverySingleBitFlipFailsTheCheck) {
  const std::string bytes = EncodePosting(SamplePosting());
  for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    std::string flipped = bytes;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    ASSERT_EQ(DecodePosting(flipped), std::nullopt) << bit;
  }
}

TEST(CarryOutPosting, WritesInOrderAndDeletesThePostingFile) {
  testing_support::TempDir dir;
  dir.Write("DEPOSIT.DAT", std::string(33, 'a'));
  dir.Write("N77B0.NPD", "0123456789");
  Posting posting;
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'b'));
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n", "N77B0.NPD: CASH entry");
  EXPECT_TRUE(CarryOutPosting(dir.prefix(), posting).empty());
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"), std::string(33, 'a') + std::string(33, 'b'));
  EXPECT_EQ(dir.Read("N77B0.NPD"), "0123456789entry\r\n");
  EXPECT_FALSE(dir.Exists(kPostingFileName));
  posting.steps.clear();
  posting.Delete("DEPOSIT.DAT");
  CarryOutPosting(dir.prefix(), posting);
  EXPECT_FALSE(dir.Exists("DEPOSIT.DAT"));
}

TEST(CarryOutPosting, AQueueAppendIsMarkedDoneOnceFlushed) {
  testing_support::TempDir dir;
  dir.Write("N77B0.NPD", "0123456789");
  dir.Write("DEPOSIT.DAT", "");
  Posting posting;
  posting.Write("DEPOSIT.DAT", 0, "item");
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n", "N77B0.NPD: CASH entry");
  posting.Write("DEPOSIT.DAT", 0, "meti");
  // Stopped at the last write: the posting file on disk has the append marked.
  int64_t operations = 0;
  {
    platform::ScopedFileFaults faults;
    CarryOutPosting(dir.prefix(), posting);
    operations = faults.operations();
  }
  dir.Write("N77B0.NPD", "0123456789");
  dir.Write("DEPOSIT.DAT", "");
  {
    platform::ScopedFileFaults faults;
    faults.StopAt(operations - 1);  // the last write, before the posting file's deletion
    EXPECT_THROW(CarryOutPosting(dir.prefix(), posting), platform::SimulatedCrash);
  }
  std::optional<Posting> left = DecodePosting(dir.Read(kPostingFileName));
  ASSERT_TRUE(left);
  EXPECT_FALSE(left->steps[0].done);
  EXPECT_TRUE(left->steps[1].done);
  // The companion processor empties the queue; the replay appends nothing and names nothing.
  dir.Write("N77B0.NPD", "");
  const PostingReplay replay = ReplayPostingFile(dir.prefix());
  EXPECT_TRUE(replay.left_to_check.empty());
  EXPECT_EQ(dir.Read("N77B0.NPD"), "");
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"), "meti");
}

TEST(ReplayPostingFile, AQueueEntryIsNeverAppendedTwice) {
  struct Case {
    const char* what;
    const char* queue_at_replay;  // nullptr: no file
    int64_t offset;
    bool done;
    const char* queue_after;  // nullptr: no file
    bool to_check;
  } cases[] = {
      {"not yet written", "0123456789", 10, false, "0123456789entry\r\n", false},
      {"written already", "0123456789entry\r\n", 10, false, "0123456789entry\r\n", false},
      {"cut short", "0123456789ent", 10, false, "0123456789entry\r\n", false},
      {"the first entry of a new queue", nullptr, 0, false, "entry\r\n", false},
      // The companion processor took the queue away after the stop: it may have had the entry.
      {"emptied", "", 10, false, "", true},
      {"deleted", nullptr, 10, false, nullptr, true},
      {"shorter", "01234", 10, false, "01234", true},
      {"something else there", "0123456789other\r\n", 10, false, "0123456789other\r\n", true},
      {"emptied after the marked append", "", 10, true, "", false},
      {"marked", "0123456789entry\r\n", 10, true, "0123456789entry\r\n", false},
      {"out of any file", "0123456789", int64_t{1} << 62, false, "0123456789", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    if (c.queue_at_replay != nullptr) dir.Write("N77B0.NPD", c.queue_at_replay);
    Posting posting;
    posting.QueueAppend("N77B0.NPD", c.offset, "entry\r\n", "N77B0.NPD: CASH entry");
    posting.steps[0].done = c.done;
    dir.Write(kPostingFileName, EncodePosting(posting));
    PostingReplay replay = ReplayPostingFile(dir.prefix());
    EXPECT_TRUE(replay.found);
    EXPECT_FALSE(replay.refused);
    EXPECT_EQ(dir.Exists("N77B0.NPD"), c.queue_after != nullptr);
    if (c.queue_after != nullptr) {
      EXPECT_EQ(dir.Read("N77B0.NPD"), c.queue_after);
    }
    EXPECT_EQ(replay.left_to_check.queue_entries,
              c.to_check ? std::vector<std::string>{"N77B0.NPD: CASH entry"}
                         : std::vector<std::string>{});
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
    dir.Write("N77B0.NOD", std::string(10, '-') + c.field_at_replay + "--" + "xy");
    Posting posting;
    posting.NodeFields("N77B0.NOD", 10, {{0, "BBBB", "AAAA"}, {6, "xy", "zw"}}, "node 3:640/1.0");
    dir.Write(kPostingFileName, EncodePosting(posting));
    PostingReplay replay = ReplayPostingFile(dir.prefix());
    const std::string rest = c.to_check ? "--xy" : "--zw";
    EXPECT_EQ(dir.Read("N77B0.NOD"), std::string(10, '-') + c.field_after + rest)
        << c.field_at_replay;
    EXPECT_EQ(replay.left_to_check.nodes,
              c.to_check ? std::vector<std::string>{"node 3:640/1.0"} : std::vector<std::string>{});
  }
}

// A posting file that fails a check is kept aside whole and nothing of it is carried out, also
// its steps before the one that fails.
TEST(ReplayPostingFile, APostingFileThatFailsACheckIsKeptAsideUntouched) {
  constexpr int64_t kFar = int64_t{1} << 62;
  struct Case {
    const char* what;
    std::function<void(Posting&)> add;
  } cases[] = {
      {"a write past the end", [](Posting& p) { p.Write("DEPOSIT.DAT", 34, "x"); }},
      {"a write at 2^62", [](Posting& p) { p.Write("DEPOSIT.DAT", kFar, "x"); }},
      {"a write at 2^40", [](Posting& p) { p.Write("N77B0.NOD", int64_t{1} << 40, "x"); }},
      {"a write at the largest offset",
       [](Posting& p) { p.Write("DEPOSIT.DAT", std::numeric_limits<int64_t>::max(), "x"); }},
      {"a write into a file a step before deleted",
       [](Posting& p) {
         p.Delete("DEPOSIT.DAT");
         p.Write("DEPOSIT.DAT", 33, "x");
       }},
      {"node fields past the end",
       [](Posting& p) {
         p.NodeFields("N77B0.NOD", 4096, {{0, "a", "b"}}, "node");
       }},
      {"node fields of a record at 2^62",
       [](Posting& p) {
         p.NodeFields("N77B0.NOD", kFar, {{0, "a", "b"}}, "node");
       }},
      {"a node field at 2^62",
       [](Posting& p) {
         p.NodeFields("N77B0.NOD", 0, {{kFar, "a", "b"}}, "node");
       }},
      {"a node field running past the end",
       [](Posting& p) {
         p.NodeFields("N77B0.NOD", 4000, {{90, "abcdefg", "ABCDEFG"}}, "node");
       }},
      {"node fields of a missing file",
       [](Posting& p) {
         p.NodeFields("N4F1A.NOD", 0, {{0, "a", "b"}}, "node");
       }},
      {"a queue entry whose end overflows",
       [](Posting& p) {
         p.QueueAppend("N77B0.NPD", std::numeric_limits<int64_t>::max() - 2, "entry", "");
       }},
      {"a name that is a folder", [](Posting& p) { p.Write("SUBDIR.DAT", 0, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    dir.Write("DEPOSIT.DAT", std::string(33, 'a'));
    dir.Write("N77B0.NOD", std::string(4096, 'n'));
    dir.Write("N77B0.NPD", "queue");
    ::mkdir(dir.File("SUBDIR.DAT").c_str(), 0755);
    Posting posting;
    posting.Write("DEPOSIT.DAT", 0, std::string(33, 'b'));
    c.add(posting);
    const std::string bytes = EncodePosting(posting);
    dir.Write(kPostingFileName, bytes);
    platform::ScopedFileFaults faults;  // counts every change of a file
    PostingReplay replay = ReplayPostingFile(dir.prefix());
    EXPECT_TRUE(replay.found);
    EXPECT_TRUE(replay.refused);
    EXPECT_EQ(faults.operations(), 1);  // the rename, and nothing else
    EXPECT_FALSE(dir.Exists(kPostingFileName));
    EXPECT_EQ(dir.Read(kBadPostingFileName), bytes);
    EXPECT_EQ(dir.Read("DEPOSIT.DAT"), std::string(33, 'a'));
    EXPECT_EQ(dir.Read("N77B0.NOD"), std::string(4096, 'n'));
    EXPECT_EQ(dir.Read("N77B0.NPD"), "queue");
  }
}

TEST(ReplayPostingFile, WritesInsideTheFileOrAtItsEndAreCarriedOut) {
  testing_support::TempDir dir;
  dir.Write("DEPOSIT.DAT", std::string(40, 'a'));  // a torn item at its end
  Posting posting;
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'b'));  // completes the torn item
  posting.Write("DEPOSIT.DAT", 66, std::string(33, 'c'));  // appended after it
  posting.Write("TALLBANK.DAT", 0, "header");              // a new file
  dir.Write(kPostingFileName, EncodePosting(posting));
  PostingReplay replay = ReplayPostingFile(dir.prefix());
  EXPECT_FALSE(replay.refused);
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"),
            std::string(33, 'a') + std::string(33, 'b') + std::string(33, 'c'));
  EXPECT_EQ(dir.Read("TALLBANK.DAT"), "header");
}

TEST(ReplayPostingFile, AnUnreadablePostingFileIsKeptAside) {
  testing_support::TempDir dir;
  EXPECT_FALSE(ReplayPostingFile(dir.prefix()).found);
  dir.Write(kPostingFileName, "TALLPOST\x01");
  PostingReplay replay = ReplayPostingFile(dir.prefix());
  EXPECT_TRUE(replay.found);
  EXPECT_TRUE(replay.refused);
  EXPECT_FALSE(dir.Exists(kPostingFileName));
  EXPECT_EQ(dir.Read(kBadPostingFileName), "TALLPOST\x01");
}

}  // namespace
}  // namespace billing

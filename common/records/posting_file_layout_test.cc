/*
 * Pins down the posting file's encoding and its checks. A sample posting holding one step of each
 * kind must round-trip through EncodePosting and DecodePosting for every queue mark, while cut or
 * lengthened files, flipped bits, bad names, stray marks and steps that no money step makes must
 * decode to nothing. Other tests encode node records to show that kNodeMoneyFields covers every
 * byte a money change touches, set queue files in a temporary directory against
 * PostingFitsTheFiles, and walk CheckPostingFile through its three verdicts, including an
 * oversized sparse file. Each directory test makes its own TempDir, so no case sees another's
 * files.
 */
#include "common/records/posting_file_layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <vector>

#include "common/records/node_record.h"
#include "testing/temp_dir.h"

namespace common {
namespace {

using testing_support::TempDir;

// The offset of Balance, the first of kNodeMoneyFields; node steps below pair it with 4-byte
// values to match that field's width.
constexpr int64_t kBalanceField = 153;

// One step of each kind, with the queue append at index 2, the index later tests use to change its
// mark. The write at 33 covers exactly one DEPOSIT.DAT record of kDepositRecordSize bytes.
Posting SamplePosting() {
  Posting posting;
  // The explicit length keeps the leading zero bytes, which a plain literal would end at, so
  // before is 4 bytes like Balance.
  posting.NodeFields("N77B0.NOD", 4096, {{kBalanceField, std::string("\0\0\xc8\xc1", 4), "abcd"}},
                     "node 3:640/201.0, payment of $20.05");
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'x'));
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n", "N77B0.NPD: CASH entry");
  posting.Delete("DEPOSIT.DAT");
  return posting;
}

// An empty input must give 0: the CRC's starting inversion is undone at the end when no byte is
// fed.
TEST(Crc32, TheCheckValueOfZipFiles) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
}

TEST(EncodePosting, RoundTripsAndRefusesAnythingElse) {
  Posting posting = SamplePosting();
  // Each of the three marks must encode and decode unchanged; after the loop the step keeps
  // kNotStarted, the last mark set.
  for (PostingStep::QueueMark mark :
       {PostingStep::QueueMark::kStarted, PostingStep::QueueMark::kDone,
        PostingStep::QueueMark::kNotStarted}) {
    posting.steps[2].queue_mark = mark;
    EXPECT_EQ(DecodePosting(EncodePosting(posting)), posting);
  }
  const std::string bytes = EncodePosting(posting);
  // Every shorter file, a longer one.
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_EQ(DecodePosting(bytes.substr(0, length)), std::nullopt) << length;
  }
  // One byte past the CRC fails too: the CRC must end the file exactly.
  EXPECT_EQ(DecodePosting(bytes + "x"), std::nullopt);
  // Names that would leave the data directory, name a folder entry, or are no DOS data file name.
  for (const char* name : {"../DEPOSIT.DAT", "/etc/passwd", "C:DEPOSIT.DAT", "A\\DEPOSIT.DAT", "",
                           ".", "..", "A/DEPOSIT.DAT", "deposit.dat", "TALLPOST.PST",
                           "TALLPOST.BAD", "DEPOSIT.DATX", "DEPOSIT.", ".DAT", "DEPOSIT DAT"}) {
    Posting bad;
    bad.Write(name, 0, std::string(33, 'x'));
    EXPECT_EQ(DecodePosting(EncodePosting(bad)), std::nullopt) << name;
  }
  Posting with_nul;
  // The name is DEPOSIT.DAT plus one zero byte (length 12), so only that byte makes it fail.
  with_nul.Write(std::string("DEPOSIT.DAT\0", 12), 0, std::string(33, 'x'));
  EXPECT_EQ(DecodePosting(EncodePosting(with_nul)), std::nullopt);
  Posting negative;
  // A negative offset fails even though the length is one whole record.
  negative.Write("DEPOSIT.DAT", -33, std::string(33, 'x'));
  EXPECT_EQ(DecodePosting(EncodePosting(negative)), std::nullopt);
  // Only a queue append carries a mark.
  Posting marked_write;
  // A write with any mark but 0 fails, because steps other than queue appends keep kStarted.
  marked_write.Write("DEPOSIT.DAT", 0, std::string(33, 'x'));
  marked_write.steps[0].queue_mark = PostingStep::QueueMark::kDone;
  EXPECT_EQ(DecodePosting(EncodePosting(marked_write)), std::nullopt);
  // A mark no run writes.
  Posting strange_mark = SamplePosting();
  // 3 lies past the three marks a run writes.
  strange_mark.steps[2].queue_mark = static_cast<PostingStep::QueueMark>(3);
  EXPECT_EQ(DecodePosting(EncodePosting(strange_mark)), std::nullopt);
}

TEST(EncodePosting, EverySingleBitFlipFailsTheCheck) {
  const std::string bytes = EncodePosting(SamplePosting());
  // CRC-32 catches every single-bit error, flips inside the stored CRC included; ASSERT stops at
  // the first miss so one fault does not print thousands of lines.
  for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    std::string flipped = bytes;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    ASSERT_EQ(DecodePosting(flipped), std::nullopt) << bit;
  }
}

// A posting file with a right CRC-32 (edited, or written by anything but a money step) names
// only the files of its step's kind, in the way a money step writes them.
TEST(DecodePosting, AStepNamesOnlyTheMoneyFilesOfItsKind) {
  // Writes of 47 bytes at 0 and at 470, ten such records in, are taken below, so a whole
  // TALLBANK.DAT record here is 47 bytes.
  const std::string bank_record(47, 'b');
  // As wide as Balance, so cases built with it differ from an accepted step only in file, offset
  // or field.
  const std::string money_field(4, 'm');
  struct Case {
    const char* what;
    std::function<void(Posting&)> add;
    // Whether DecodePosting accepts the posting.
    bool taken;
  } cases[] = {
      // What the money steps write.
      {"a deposit item", [](Posting& p) { p.Write("DEPOSIT.DAT", 66, std::string(66, 'd')); },
       true},
      {"the bank ledger's header and an entry",
       [&](Posting& p) {
         p.Write("TALLBANK.DAT", 0, bank_record);
         p.Write("TALLBANK.DAT", 470, bank_record);
       },
       true},
      {"an adjustment note", [](Posting& p) { p.Write("4F1A.TNX", 160, std::string(80, 'n')); },
       true},
      {"the note of a net with an eight-digit key",
       [](Posting& p) { p.Write("11E1A300.TNX", 0, std::string(80, 'n')); }, true},
      {"a queue entry", [](Posting& p) { p.QueueAppend("N4F1A.NPD", 0, "e\r\n", "entry"); }, true},
      {"the deposit's deletion", [](Posting& p) { p.Delete("DEPOSIT.DAT"); }, true},
      {"every money field of a node",
       [](Posting& p) {
         // Before and after are equal; the check looks only at which fields are named and how wide
         // they are.
         std::vector<FieldChange> fields;
         for (const NodeMoneyField& field : kNodeMoneyFields) {
           const std::string width(static_cast<size_t>(field.width), 'a');
           fields.push_back({field.offset, width, width});
         }
         p.NodeFields("N4F1A.NOD", 8192, fields, "node");
       },
       true},
      // Deletions.
      {"deleting TALLBANK.DAT", [](Posting& p) { p.Delete("TALLBANK.DAT"); }, false},
      {"deleting the node file", [](Posting& p) { p.Delete("N4F1A.NOD"); }, false},
      {"deleting the index", [](Posting& p) { p.Delete("N4F1A.IDX"); }, false},
      {"deleting the menu file", [](Posting& p) { p.Delete("TALLYMAN.MNU"); }, false},
      {"deleting the queue", [](Posting& p) { p.Delete("N4F1A.NPD"); }, false},
      // Writes to other files, or not in whole records.
      {"overwriting TALLYMAN.CFG", [](Posting& p) { p.Write("TALLYMAN.CFG", 0, "x"); }, false},
      {"overwriting DOMAIN.DAT", [](Posting& p) { p.Write("DOMAIN.DAT", 0, "x"); }, false},
      {"creating a new file", [](Posting& p) { p.Write("NEW.DAT", 0, std::string(33, 'x')); },
       false},
      {"writing the node file whole",
       [](Posting& p) { p.Write("N4F1A.NOD", 0, std::string(4096, 'x')); }, false},
      {"writing the queue in place", [](Posting& p) { p.Write("N4F1A.NPD", 0, "x"); }, false},
      {"writing a note with an N in front",
       [](Posting& p) { p.Write("N4F1A.TNX", 0, std::string(80, 'n')); }, false},
      {"a note of a key in lower case",
       [](Posting& p) { p.Write("4f1a.TNX", 0, std::string(80, 'n')); }, false},
      {"a key of nine digits",
       [](Posting& p) { p.Write("111E1A300.TNX", 0, std::string(80, 'n')); }, false},
      {"part of a deposit item", [](Posting& p) { p.Write("DEPOSIT.DAT", 0, "x"); }, false},
      {"a deposit item off its place",
       [](Posting& p) { p.Write("DEPOSIT.DAT", 1, std::string(33, 'x')); }, false},
      {"the ledger's balance alone", [&](Posting& p) { p.Write("TALLBANK.DAT", 41, money_field); },
       false},
      {"an empty write", [](Posting& p) { p.Write("DEPOSIT.DAT", 0, ""); }, false},
      // Queue appends elsewhere.
      {"appending to the bank ledger",
       [](Posting& p) { p.QueueAppend("TALLBANK.DAT", 0, "e\r\n", "entry"); }, false},
      {"appending to the log", [](Posting& p) { p.QueueAppend("TALLYMAN.LOG", 0, "e", "e"); },
       false},
      {"appending to a schedule file", [](Posting& p) { p.QueueAppend("N4F1A.TMS", 0, "e", "e"); },
       false},
      {"appending nothing", [](Posting& p) { p.QueueAppend("N4F1A.NPD", 0, "", "e"); }, false},
      // Node steps elsewhere or on other fields.
      {"node fields of DEPOSIT.DAT",
       [&](Posting& p) {
         p.NodeFields("DEPOSIT.DAT", 0, {{kBalanceField, money_field, money_field}}, "node");
       },
       false},
      {"node fields of the configuration",
       [&](Posting& p) {
         p.NodeFields("TALLYMAN.CFG", 0, {{kBalanceField, money_field, money_field}}, "node");
       },
       false},
      {"a node's sysop name",
       [](Posting& p) {
         // Offset 20 lies outside every kNodeMoneyFields entry.
         p.NodeFields("N4F1A.NOD", 0, {{20, "OLD", "NEW"}}, "node");
       },
       false},
      {"part of a node's balance",
       [](Posting& p) {
         // Two bytes at Balance's offset: a field must be named whole, at its full width of 4.
         p.NodeFields("N4F1A.NOD", 0, {{kBalanceField, "ab", "cd"}}, "node");
       },
       false},
      {"a node record off its place",
       [&](Posting& p) {
         // Offset 100 is no record start, unlike the 0, 4096 and 8192 accepted above.
         p.NodeFields("N4F1A.NOD", 100, {{kBalanceField, money_field, money_field}}, "node");
       },
       false},
      {"a node step with bytes of its own",
       [&](Posting& p) {
         p.NodeFields("N4F1A.NOD", 0, {{kBalanceField, money_field, money_field}}, "node");
         // A node step carries its change only in fields; stray bytes make the step refused.
         p.steps.back().bytes = "x";
       },
       false},
      {"a write with fields",
       [&](Posting& p) {
         p.Write("DEPOSIT.DAT", 0, std::string(33, 'x'));
         p.steps.back().fields.push_back({kBalanceField, money_field, money_field});
       },
       false},
  };
  // Each case is tried alone and after the four good steps of SamplePosting, so a bad step is
  // caught wherever it sits and a good one does not spoil a good posting.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Posting posting;
    c.add(posting);
    EXPECT_EQ(DecodePosting(EncodePosting(posting)).has_value(), c.taken);
    // The same step beside good ones.
    Posting mixed = SamplePosting();
    c.add(mixed);
    EXPECT_EQ(DecodePosting(EncodePosting(mixed)).has_value(), c.taken);
  }
}

TEST(DecodePosting, AFileLongerThanAnyPostingIsRefused) {
  Posting posting;
  // 33 × 31773 = 1,048,509 bytes of records, 67 short of kMostPostingFileBytes (1,048,576); the
  // asserts show that this encoding fits and that one more 33-byte record pushes it over, so the
  // refusal comes from the length alone.
  posting.Write("DEPOSIT.DAT", 0, std::string(33 * 31773, 'd'));
  const std::string bytes = EncodePosting(posting);
  ASSERT_LE(bytes.size(), static_cast<size_t>(kMostPostingFileBytes));
  EXPECT_TRUE(DecodePosting(bytes));
  posting.steps[0].bytes += std::string(33, 'd');
  ASSERT_GT(EncodePosting(posting).size(), static_cast<size_t>(kMostPostingFileBytes));
  EXPECT_FALSE(DecodePosting(EncodePosting(posting)));
}

// The money fields are where the record layout keeps them: a money step that changes them
// changes nothing else of the record.
TEST(NodeMoneyFields, HoldEveryByteAMoneyStepChanges) {
  // Every money field of after is changed from the default record, so each field's bytes are
  // exercised by the comparison.
  NodeRecord before;
  NodeRecord after = before;
  after.balance = -12345.67f;
  after.last_payment_date = {12, 31, 99};
  for (HistoryEntry& entry : after.history) {
    entry.date = {1, 2, 93};
    entry.reference = std::string(12, 'R');
    entry.amount = 1.5f;
    entry.entry_type = 13;
  }
  after.billing_status = 3;
  std::vector<uint8_t> old_bytes(static_cast<size_t>(kNodeRecordSize));
  std::vector<uint8_t> new_bytes(static_cast<size_t>(kNodeRecordSize));
  EncodeNodeRecord(before, old_bytes);
  EncodeNodeRecord(after, new_bytes);
  std::vector<bool> in_field(static_cast<size_t>(kNodeRecordSize), false);
  for (const NodeMoneyField& field : kNodeMoneyFields) {
    // Each field must lie inside the record, or the loop below would index past in_field.
    ASSERT_LE(field.offset + field.width, kNodeRecordSize);
    for (int64_t i = field.offset; i < field.offset + field.width; ++i) {
      in_field[static_cast<size_t>(i)] = true;
    }
  }
  for (size_t i = 0; i < old_bytes.size(); ++i) {
    if (old_bytes[i] != new_bytes[i]) {
      EXPECT_TRUE(in_field[i]) << "byte " << i;
    }
  }
  // Shows the changes reached the bytes, so the loop above did not pass by comparing two equal
  // records.
  EXPECT_NE(old_bytes, new_bytes);
}

TEST(PostingFitsTheFiles, AQueueEntryLiesWithinItsQueueUnlessTheQueueWasTaken) {
  using Mark = PostingStep::QueueMark;
  struct Case {
    const char* what;
    const char* queue;  // nullptr: no file
    int64_t offset;
    Mark mark;
    bool fits;
  } cases[] = {
      {"at the queue's end", "0123456789", 10, Mark::kNotStarted, true},
      {"inside the queue (written)", "0123456789entry\r\n", 10, Mark::kStarted, true},
      {"the queue emptied", "", 10, Mark::kStarted, true},
      {"the queue removed", nullptr, 10, Mark::kDone, true},
      {"not started, the queue emptied", "", 10, Mark::kNotStarted, true},
      {"beyond a queue that holds bytes", "01234", 10, Mark::kStarted, false},
      {"not started beyond a queue that holds bytes", "01234", 10, Mark::kNotStarted, false},
      {"done beyond a queue that holds bytes", "01234", 10, Mark::kDone, false},
      {"at 2^62 beyond a queue", "01234", int64_t{1} << 62, Mark::kStarted, false},
      {"its end overflows", "", std::numeric_limits<int64_t>::max() - 2, Mark::kStarted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.queue != nullptr) dir.Write("N77B0.NPD", c.queue);
    Posting posting;
    posting.QueueAppend("N77B0.NPD", c.offset, "entry\r\n", "entry");
    posting.steps[0].queue_mark = c.mark;
    // Makes sure decoding accepts the step, so each verdict below comes from PostingFitsTheFiles.
    ASSERT_TRUE(DecodePosting(EncodePosting(posting)));
    EXPECT_EQ(PostingFitsTheFiles(dir.prefix(), posting), c.fits);
  }
}

TEST(CheckPostingFile, TellsAFileThatWaitsFromOneThatFailsItsCheck) {
  TempDir dir;
  // A directory without TALLPOST.PST is kNone, not kRefused.
  EXPECT_EQ(CheckPostingFile(dir.prefix()).verdict, PostingFileCheck::Verdict::kNone);
  dir.Write("DEPOSIT.DAT", std::string(33, 'd'));
  Posting posting;
  // DEPOSIT.DAT holds one 33-byte record, so offset 33 is exactly its end and fits.
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'e'));
  dir.Write(kPostingFileName, EncodePosting(posting));
  PostingFileCheck check = CheckPostingFile(dir.prefix());
  EXPECT_EQ(check.verdict, PostingFileCheck::Verdict::kWaits);
  EXPECT_EQ(check.posting, posting);
  // Past the file's end: it decodes, and fails its check.
  posting.steps[0].offset = 66;
  dir.Write(kPostingFileName, EncodePosting(posting));
  check = CheckPostingFile(dir.prefix());
  EXPECT_EQ(check.verdict, PostingFileCheck::Verdict::kRefused);
  EXPECT_EQ(check.posting, posting);
  dir.Write(kPostingFileName, "damaged");
  check = CheckPostingFile(dir.prefix());
  EXPECT_EQ(check.verdict, PostingFileCheck::Verdict::kRefused);
  // Bytes that do not decode give kRefused and leave posting empty, unlike the earlier case that
  // decodes but does not fit.
  EXPECT_FALSE(check.posting);
  // The check carried out nothing: DEPOSIT.DAT still holds only its first record.
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"), std::string(33, 'd'));
}

// A posting file of 4 GiB (sparse: it takes no room) is refused by its length alone, never read.
TEST(CheckPostingFile, AFileLongerThanAnyPostingFailsWithoutBeingRead) {
  // One byte over the limit, and 4 GiB, a length past any 32-bit size; truncate lengthens the
  // empty file without writing its bytes.
  for (int64_t length : {kMostPostingFileBytes + 1, int64_t{4} << 30}) {
    SCOPED_TRACE(length);
    TempDir dir;
    dir.Write(kPostingFileName, "");
    ASSERT_EQ(::truncate(dir.File(kPostingFileName).c_str(), static_cast<off_t>(length)), 0);
    const PostingFileCheck check = CheckPostingFile(dir.prefix());
    EXPECT_EQ(check.verdict, PostingFileCheck::Verdict::kRefused);
    EXPECT_FALSE(check.posting);
  }
}

TEST(IsPendingQueueName, NAndANetKeyAndNpd) {
  // Keys of one to eight hex digits are taken.
  for (const char* name : {"N4F1A.NPD", "N0.NPD", "N11E1A300.NPD", "NFFFFFFFF.NPD"}) {
    EXPECT_TRUE(IsPendingQueueName(name)) << name;
  }
  // Refused: no key, lower case, another extension, no N, a non-hex digit, nine digits, a trailing
  // blank, a path.
  for (const char* name : {"N.NPD", "n4f1a.npd", "N4F1A.NOD", "4F1A.NPD", "N4F1G.NPD",
                           "N111E1A300.NPD", "N4F1A.NPD ", "../N4F1A.NPD"}) {
    EXPECT_FALSE(IsPendingQueueName(name)) << name;
  }
}

}  // namespace
}  // namespace common

/*
 * Tests the posting file from both ends: CarryOutPosting run to its end or stopped by
 * ScopedFileFaults at a chosen file operation, and ReplayPostingFile run on what such a stop
 * leaves or on a posting file written by hand. Each case works in its own TempDir and reads the
 * files back to see what changed. A first clean run counts the file operations, so that later runs
 * can be stopped at each of them, surfacing as SimulatedCrash. The refusal tests check that the
 * rename of the posting file is the only change and which name it is kept under.
 */
#include "billing/posting/posting_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <limits>

#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

using QueueMark = PostingStep::QueueMark;

TEST(CarryOutPosting, WritesInOrderAndDeletesThePostingFile) {
  testing_support::TempDir dir;
  dir.Write("DEPOSIT.DAT", std::string(33, 'a'));
  dir.Write("N77B0.NPD", "0123456789");
  Posting posting;
  // DEPOSIT.DAT holds 33 bytes, so offset 33 is its end and this write appends a second item.
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'b'));
  // Offset 10 is the queue's length when the step is planned.
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n", "N77B0.NPD: CASH entry");
  EXPECT_TRUE(CarryOutPosting(dir.prefix(), posting).empty());
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"), std::string(33, 'a') + std::string(33, 'b'));
  EXPECT_EQ(dir.Read("N77B0.NPD"), "0123456789entry\r\n");
  EXPECT_FALSE(dir.Exists(kPostingFileName));
  // The same Posting is reused for a second posting that holds only a delete.
  posting.steps.clear();
  posting.Delete("DEPOSIT.DAT");
  CarryOutPosting(dir.prefix(), posting);
  EXPECT_FALSE(dir.Exists("DEPOSIT.DAT"));
}

TEST(CarryOutPosting, AQueueAppendIsMarkedDoneOnceFlushed) {
  testing_support::TempDir dir;
  const std::string item(33, 'i');
  const std::string other_item(33, 'o');
  dir.Write("N77B0.NPD", "0123456789");
  // Both writes go to offset 0 of an empty file, so after both the file holds other_item alone.
  dir.Write("DEPOSIT.DAT", "");
  Posting posting;
  posting.Write("DEPOSIT.DAT", 0, item);
  posting.QueueAppend("N77B0.NPD", 10, "entry\r\n", "N77B0.NPD: CASH entry");
  posting.Write("DEPOSIT.DAT", 0, other_item);
  // Stopped at the last write: the posting file on disk has the append marked.
  int64_t operations = 0;
  {
    // A clean run only counts the file operations that the whole posting takes.
    platform::ScopedFileFaults faults;
    CarryOutPosting(dir.prefix(), posting);
    operations = faults.operations();
  }
  // The counting run changed both files, so they are put back before the run that is stopped.
  dir.Write("N77B0.NPD", "0123456789");
  dir.Write("DEPOSIT.DAT", "");
  {
    platform::ScopedFileFaults faults;
    faults.StopAt(operations - 1);  // the last write, before the posting file's deletion
    EXPECT_THROW(CarryOutPosting(dir.prefix(), posting), platform::SimulatedCrash);
  }
  std::optional<Posting> left = DecodePosting(dir.Read(kPostingFileName));
  ASSERT_TRUE(left);
  // The append was flushed and marked done before the stop, with the offset it went to.
  EXPECT_EQ(left->steps[1].queue_mark, QueueMark::kDone);
  EXPECT_EQ(left->steps[1].offset, 10);
  // The companion processor empties the queue; the replay appends nothing and names nothing.
  dir.Write("N77B0.NPD", "");
  // Replay skips the done append although its bytes are gone, and redoes both writes, so
  // DEPOSIT.DAT ends with the second item.
  const PostingReplay replay = ReplayPostingFile(dir.prefix());
  EXPECT_TRUE(replay.left_to_check.empty());
  EXPECT_EQ(dir.Read("N77B0.NPD"), "");
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"), other_item);
}

// The sign that survives the companion processor: whenever a byte of the entry may be in the
// queue, the posting file on disk says where the append was started.
TEST(CarryOutPosting, AQueueAppendIsMarkedStartedBeforeItsFirstByte) {
  // An empty and a ten-byte queue; the append's offset is the queue's length, 0 or 10.
  for (const char* queue_before : {"", "0123456789"}) {
    SCOPED_TRACE(queue_before);
    const int64_t offset = static_cast<int64_t>(std::string_view(queue_before).size());
    Posting posting;
    posting.Write("DEPOSIT.DAT", 0, std::string(33, 'i'));
    posting.QueueAppend("N77B0.NPD", offset, "entry\r\n", "N77B0.NPD: CASH entry");
    posting.Write("DEPOSIT.DAT", 33, std::string(33, 'j'));
    // A clean run in a throwaway directory gives the number of file operations to stop at.
    int64_t operations = 0;
    {
      testing_support::TempDir dir;
      dir.Write("N77B0.NPD", queue_before);
      platform::ScopedFileFaults faults;
      CarryOutPosting(dir.prefix(), posting);
      operations = faults.operations();
    }
    int started = 0;
    // Every operation is tried both as a clean stop and as a torn write, each in a fresh
    // directory.
    for (int64_t k = 1; k <= operations; ++k) {
      for (platform::FileFault fault : {platform::FileFault::kStop, platform::FileFault::kTear}) {
        testing_support::TempDir dir;
        dir.Write("N77B0.NPD", queue_before);
        {
          platform::ScopedFileFaults faults;
          faults.Plan(fault, k);
          EXPECT_THROW(CarryOutPosting(dir.prefix(), posting), platform::SimulatedCrash);
        }
        // A stop that leaves no posting file on disk gives nothing to inspect and is skipped.
        if (!dir.Exists(kPostingFileName)) continue;
        const std::optional<Posting> left = DecodePosting(dir.Read(kPostingFileName));
        ASSERT_TRUE(left) << k;
        const PostingStep& step = left->steps[1];
        // A queue longer than it started holds at least part of the entry, so the step must no
        // longer read not started.
        if (dir.Size("N77B0.NPD") > offset) {
          EXPECT_NE(step.queue_mark, QueueMark::kNotStarted) << k;
        }
        // A marked step keeps the offset it was started at, equal to the planned one since nothing
        // else wrote the queue.
        if (step.queue_mark != QueueMark::kNotStarted) {
          ++started;
          EXPECT_EQ(step.offset, offset) << k;
        }
      }
    }
    // At least one stop must fall after the mark, or the loop would prove nothing.
    EXPECT_GT(started, 0);
  }
}

TEST(ReplayPostingFile, AQueueEntryIsNeverAppendedTwice) {
  struct Case {
    const char* what;
    // nullptr leaves no queue file in the directory at replay.
    const char* queue_at_replay;  // nullptr: no file
    // The offset stored in the step; a not-started step is written at the queue's length at replay
    // instead, as the taken and removed cases show.
    int64_t offset;
    QueueMark mark;
    const char* queue_after;  // nullptr: no file
    // Whether replay lists the entry's check text for the operator instead of appending it.
    bool to_check;
  } cases[] = {
      // Nothing of it was written: it goes at the queue's end as it is now.
      {"not started", "0123456789", 10, QueueMark::kNotStarted, "0123456789entry\r\n", false},
      {"not started, the queue taken since", "", 10, QueueMark::kNotStarted, "entry\r\n", false},
      {"not started, the queue removed since", nullptr, 10, QueueMark::kNotStarted, "entry\r\n",
       false},
      {"the first entry of a new queue", nullptr, 0, QueueMark::kNotStarted, "entry\r\n", false},
      // Started: the bytes are looked for where it began.
      {"started, not yet written", "0123456789", 10, QueueMark::kStarted, "0123456789entry\r\n",
       false},
      {"started, written already", "0123456789entry\r\n", 10, QueueMark::kStarted,
       "0123456789entry\r\n", false},
      {"started, cut short", "0123456789ent", 10, QueueMark::kStarted, "0123456789entry\r\n",
       false},
      {"started on a new queue, cut short", "ent", 0, QueueMark::kStarted, "entry\r\n", false},
      // The companion processor took the queue after the stop: it may have had the entry.
      {"started on an empty queue, empty now", "", 0, QueueMark::kStarted, "", true},
      {"started on a new queue, absent now", nullptr, 0, QueueMark::kStarted, nullptr, true},
      {"started, emptied", "", 10, QueueMark::kStarted, "", true},
      {"started, removed", nullptr, 10, QueueMark::kStarted, nullptr, true},
      {"started, something else there", "0123456789other\r\n", 10, QueueMark::kStarted,
       "0123456789other\r\n", true},
      // Done: never again.
      {"done, emptied since", "", 10, QueueMark::kDone, "", false},
      {"done, removed since", nullptr, 0, QueueMark::kDone, nullptr, false},
      {"done", "0123456789entry\r\n", 10, QueueMark::kDone, "0123456789entry\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    // In the cut-short case the queue holds 13 bytes and the step starts at 10: 3 bytes are
    // present and match the entry's first 3, so the rest is written. In the something-else case 7
    // bytes are compared and differ, so the entry goes to the operator.
    if (c.queue_at_replay != nullptr) dir.Write("N77B0.NPD", c.queue_at_replay);
    Posting posting;
    posting.QueueAppend("N77B0.NPD", c.offset, "entry\r\n", "N77B0.NPD: CASH entry");
    // The mark is set by hand, as a stop at that point would have left it.
    posting.steps[0].queue_mark = c.mark;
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
    // Every case, also those left to check, ends with the posting file deleted.
    EXPECT_FALSE(dir.Exists(kPostingFileName));
  }
}

TEST(ReplayPostingFile, NodeFieldsChangeOnlyFromTheirValuesBefore) {
  struct Case {
    // The balance field's four bytes in the record before replay.
    std::string field_at_replay;
    std::string field_after;
    // True when the field held neither its before nor its after value, so replay writes nothing
    // and names the node.
    bool to_check;
  } cases[] = {
      {"BBBB", "AAAA", false},  // before: written
      {"AAAA", "AAAA", false},  // after: nothing to do
      {"AABB", "AAAA", false},  // torn write of the field: completed
      {"CCCC", "CCCC", true},   // changed by someone else: left for the operator
      {"BBBC", "BBBC", true},
  };
  // The balance and the billing status of the second record.
  auto record = [](const std::string& balance, const std::string& status) {
    // Two records' worth of filler; the fields go into the record at 4096, the offset the step
    // names.
    std::string bytes(8192, '-');
    bytes.replace(4096 + 153, 4, balance);
    bytes.replace(4096 + 2995, 2, status);
    return bytes;
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.Write("N77B0.NOD", record(c.field_at_replay, "xy"));
    Posting posting;
    // The balance goes from BBBB to AAAA and the status from xy to zw, offsets relative to the
    // record.
    posting.NodeFields("N77B0.NOD", 4096, {{153, "BBBB", "AAAA"}, {2995, "xy", "zw"}},
                       "node 3:640/1.0");
    dir.Write(kPostingFileName, EncodePosting(posting));
    PostingReplay replay = ReplayPostingFile(dir.prefix());
    // When the balance is unexpected, the status stays xy although it held its before value: every
    // field is checked before any is written. AABB matches the after value for two bytes and the
    // before value from there on, a torn write; BBBC matches AAAA in no byte and is not BBBB.
    EXPECT_EQ(dir.Read("N77B0.NOD"), record(c.field_after, c.to_check ? "xy" : "zw"))
        << c.field_at_replay;
    EXPECT_EQ(replay.left_to_check.nodes,
              c.to_check ? std::vector<std::string>{"node 3:640/1.0"} : std::vector<std::string>{});
  }
}

// A posting file that fails a check is kept aside whole and nothing of it is carried out, also
// its steps before the one that fails.
TEST(ReplayPostingFile, APostingFileThatFailsACheckIsKeptAsideUntouched) {
  // Offsets in whole records of each file, so that only the check against the file fails.
  constexpr int64_t kFar = int64_t{33} << 56;
  const std::string item(33, 'b');
  // Four bytes, the width of the balance field at offset 153.
  const std::string balance(4, 'm');
  struct Case {
    const char* what;
    std::function<void(Posting&)> add;
  } cases[] = {
      {"a write past the end", [&](Posting& p) { p.Write("DEPOSIT.DAT", 66, item); }},
      {"a write far past the end", [&](Posting& p) { p.Write("DEPOSIT.DAT", kFar, item); }},
      {"a ledger entry at 2^40 records",
       [](Posting& p) { p.Write("TALLBANK.DAT", int64_t{47} << 40, std::string(47, 'l')); }},
      {"a write at the last whole record an offset holds",
       [&](Posting& p) {
         const int64_t last = std::numeric_limits<int64_t>::max();
         // The largest multiple of 33 an int64_t holds: a whole item's offset, yet its end runs
         // past the maximum.
         p.Write("DEPOSIT.DAT", last - last % 33, item);
       }},
      {"a write into a file a step before deleted",
       [&](Posting& p) {
         // The same file deleted and then written in one posting.
         p.Delete("DEPOSIT.DAT");
         p.Write("DEPOSIT.DAT", 33, item);
       }},
      {"node fields past the end",
       [&](Posting& p) {
         // N77B0.NOD holds 4096 bytes, so a record starting at 4096 lies past its end.
         p.NodeFields("N77B0.NOD", 4096, {{153, balance, balance}}, "node");
       }},
      {"node fields of a record at 2^62",
       [&](Posting& p) {
         p.NodeFields("N77B0.NOD", int64_t{1} << 62, {{153, balance, balance}}, "node");
       }},
      {"node fields of a missing file",
       [&](Posting& p) {
         p.NodeFields("N4F1A.NOD", 0, {{153, balance, balance}}, "node");
       }},
      {"a queue entry whose end overflows",
       [](Posting& p) {
         // Five bytes from two below the int64_t maximum: the entry ends beyond what an offset
         // holds.
         p.QueueAppend("N77B0.NPD", std::numeric_limits<int64_t>::max() - 2, "entry", "");
       }},
      {"a queue entry beyond the end of a queue that holds bytes",
       [](Posting& p) { p.QueueAppend("N77B0.NPD", 10, "entry\r\n", ""); }},
      {"a name that is a folder",
       [](Posting& p) { p.Write("TALLBANK.DAT", 0, std::string(47, 'l')); }},
      {"a step no money step makes", [](Posting& p) { p.Delete("TALLBANK.DAT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    dir.Write("DEPOSIT.DAT", std::string(33, 'a'));
    dir.Write("N77B0.NOD", std::string(4096, 'n'));
    // The queue holds five bytes, so offset 10 is past its end; TALLBANK.DAT is then made a folder
    // for the folder and delete cases.
    dir.Write("N77B0.NPD", "queue");
    ::mkdir(dir.File("TALLBANK.DAT").c_str(), 0755);
    Posting posting;
    // A first step that would succeed alone shows that the refusal covers the whole posting.
    posting.Write("DEPOSIT.DAT", 0, item);
    c.add(posting);
    const std::string bytes = EncodePosting(posting);
    dir.Write(kPostingFileName, bytes);
    platform::ScopedFileFaults faults;  // counts every change of a file
    PostingReplay replay = ReplayPostingFile(dir.prefix());
    EXPECT_TRUE(replay.found);
    EXPECT_TRUE(replay.refused);
    EXPECT_EQ(replay.kept_as, kBadPostingFileName);
    EXPECT_EQ(faults.operations(), 1);  // the rename, and nothing else
    EXPECT_FALSE(dir.Exists(kPostingFileName));
    // The kept file holds exactly the bytes written, and each data file below keeps its starting
    // content.
    EXPECT_EQ(dir.Read(kBadPostingFileName), bytes);
    EXPECT_EQ(dir.Read("DEPOSIT.DAT"), std::string(33, 'a'));
    EXPECT_EQ(dir.Read("N77B0.NOD"), std::string(4096, 'n'));
    EXPECT_EQ(dir.Read("N77B0.NPD"), "queue");
  }
}

// The first bad posting file is the only record of which step was left half done: a second one
// goes beside it, never over it.
TEST(ReplayPostingFile, AKeptPostingFileIsNeverReplaced) {
  testing_support::TempDir dir;
  std::vector<std::string> kept;
  // One hundred refusals take each kept name once, from TALLPOST.BAD through TALLPOST.B99.
  for (int run = 0; run < 100; ++run) {
    // Different bytes in each run show that no kept file was written over.
    const std::string bytes = "damaged posting file " + std::to_string(run);
    dir.Write(kPostingFileName, bytes);
    const PostingReplay replay = ReplayPostingFile(dir.prefix());
    ASSERT_TRUE(replay.refused);
    kept.push_back(replay.kept_as);
    ASSERT_EQ(dir.Read(replay.kept_as), bytes);
  }
  EXPECT_EQ(kept[0], "TALLPOST.BAD");
  EXPECT_EQ(kept[1], "TALLPOST.BA1");
  EXPECT_EQ(kept[9], "TALLPOST.BA9");
  EXPECT_EQ(kept[10], "TALLPOST.B10");
  EXPECT_EQ(kept[99], "TALLPOST.B99");
  for (int run = 0; run < 100; ++run) {
    EXPECT_EQ(dir.Read(kept[static_cast<size_t>(run)]),
              "damaged posting file " + std::to_string(run));
  }
  // With every name taken the start fails naming the file, which stays where it is.
  dir.Write(kPostingFileName, "one more");
  // The next refusal finds no free name, so ReplayPostingFile throws platform::Failure naming the
  // posting file itself.
  try {
    ReplayPostingFile(dir.prefix());
    ADD_FAILURE() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.path(), dir.File(kPostingFileName));
  }
  EXPECT_EQ(dir.Read(kPostingFileName), "one more");
  EXPECT_EQ(dir.Read("TALLPOST.B99"), "damaged posting file 99");
}

TEST(ReplayPostingFile, ANameTakenInAnotherCaseIsTaken) {
  testing_support::TempDir dir;
  // The lower-case file counts as TALLPOST.BAD being taken, so the damaged file goes to
  // TALLPOST.BA1 and the hand-kept one stays as it was.
  dir.Write("tallpost.bad", "kept by hand");
  dir.Write(kPostingFileName, "damaged");
  EXPECT_EQ(ReplayPostingFile(dir.prefix()).kept_as, "TALLPOST.BA1");
  EXPECT_EQ(dir.Read("tallpost.bad"), "kept by hand");
  EXPECT_EQ(dir.Read("TALLPOST.BA1"), "damaged");
}

// Longer than any posting can be (here sparse, taking no room): set aside by its length alone.
TEST(ReplayPostingFile, APostingFileLongerThanAnyPostingIsSetAside) {
  // One byte over the most a posting file may hold, and 4 GiB; truncate makes both sparse.
  for (int64_t length : {common::kMostPostingFileBytes + 1, int64_t{4} << 30}) {
    SCOPED_TRACE(length);
    testing_support::TempDir dir;
    dir.Write(kPostingFileName, "");
    ASSERT_EQ(::truncate(dir.File(kPostingFileName).c_str(), static_cast<off_t>(length)), 0);
    const PostingReplay replay = ReplayPostingFile(dir.prefix());
    EXPECT_TRUE(replay.refused);
    EXPECT_FALSE(dir.Exists(kPostingFileName));
    // The kept file's size shows it was moved whole.
    EXPECT_EQ(dir.Size(kBadPostingFileName), length);
  }
}

TEST(RefusedPostingCheck, NamesTheQueuesTheStepNamedOrCouldHave) {
  const std::string start =
      "the last payment, deposit, ledger entry or balance change before the stop: the node's "
      "balance and history, DEPOSIT.DAT, TALLBANK.DAT";
  struct Case {
    const char* what;
    // Queue steps put into the posting when it decodes; unused when it does not.
    std::vector<std::string> queues_in_step;  // the step decodes
    bool decodes;
    // Files made before replay; an unreadable posting falls back to the queues found here.
    std::vector<std::string> queues_in_directory;
    std::string text;
  } cases[] = {
      {"a payment's",
       {"N77B0.NPD"},
       true,
       {"N4F1A.NPD", "N77B0.NPD"},
       start + " and the net's queue N77B0.NPD"},
      {"two queues",
       {"N77B0.NPD", "N4F1A.NPD"},
       true,
       {},
       start + " and the nets' queues N77B0.NPD and N4F1A.NPD"},
      {"a deposit's (no queue)", {}, true, {"N77B0.NPD"}, start},
      {"unreadable, one queue there",
       {},
       false,
       {"N77B0.NPD"},
       start + " and the net's queue N77B0.NPD"},
      {"unreadable, two queues there",
       {},
       false,
       {"N4F1A.NPD", "N77B0.NPD"},
       start + " and the net's queue, one of N4F1A.NPD and N77B0.NPD"},
      {"unreadable, six queues there",
       {},
       false,
       {"N1.NPD", "N2.NPD", "N3.NPD", "N4.NPD", "N5.NPD", "N6.NPD"},
       start + " and the net's queue, one of N1.NPD, N2.NPD, N3.NPD, N4.NPD and 2 more"},
      {"unreadable, no queue there",
       {},
       false,
       {},
       start + " and the net's queue (no queue file is there now)"},
      {"unreadable, a queue in lower case beside files of other names",
       {},
       false,
       {"n77b0.npd", "N\x1b[2J.NPD", "NOTES.NPD"},
       start + " and the net's queue n77b0.npd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    for (const std::string& name : c.queues_in_directory) dir.Write(name, "queue");
    Posting posting;
    for (const std::string& name : c.queues_in_step) {
      // Offset 1 << 20 lies beyond any queue written here.
      posting.QueueAppend(name, 1 << 20, "entry\r\n", "entry");  // beyond the queue: refused
    }
    posting.Write("DEPOSIT.DAT", 33, std::string(33, 'd'));  // beyond the file: refused
    // A posting that should not decode is written as plain text instead.
    dir.Write(kPostingFileName, c.decodes ? EncodePosting(posting) : "damaged");
    const PostingReplay replay = ReplayPostingFile(dir.prefix());
    ASSERT_TRUE(replay.refused);
    // With six queues four are named and the rest counted as 2 more; in the last case only the
    // lower-case queue is named, as the other two names pass N*.NPD but not IsPendingQueueName.
    EXPECT_EQ(RefusedPostingCheck(replay), c.text);
  }
}

TEST(ReplayPostingFile, WritesInsideTheFileOrAtItsEndAreCarriedOut) {
  testing_support::TempDir dir;
  // Forty bytes: one whole 33-byte item and seven bytes of a second.
  dir.Write("DEPOSIT.DAT", std::string(40, 'a'));  // a torn item at its end
  Posting posting;
  posting.Write("DEPOSIT.DAT", 33, std::string(33, 'b'));  // completes the torn item
  // Offset 66 is past the file's 40 bytes but right after the item completed before it.
  posting.Write("DEPOSIT.DAT", 66, std::string(33, 'c'));  // appended after it
  posting.Write("TALLBANK.DAT", 0, std::string(47, 'h'));  // a new file
  dir.Write(kPostingFileName, EncodePosting(posting));
  PostingReplay replay = ReplayPostingFile(dir.prefix());
  EXPECT_FALSE(replay.refused);
  EXPECT_EQ(dir.Read("DEPOSIT.DAT"),
            std::string(33, 'a') + std::string(33, 'b') + std::string(33, 'c'));
  EXPECT_EQ(dir.Read("TALLBANK.DAT"), std::string(47, 'h'));
}

TEST(ReplayPostingFile, AnUnreadablePostingFileIsKeptAside) {
  testing_support::TempDir dir;
  // An empty directory gives found false.
  EXPECT_FALSE(ReplayPostingFile(dir.prefix()).found);
  dir.Write(kPostingFileName, "TALLPOST\x01");
  // A posting file that does not decode is refused and kept under TALLPOST.BAD with the same
  // bytes.
  PostingReplay replay = ReplayPostingFile(dir.prefix());
  EXPECT_TRUE(replay.found);
  EXPECT_TRUE(replay.refused);
  EXPECT_FALSE(dir.Exists(kPostingFileName));
  EXPECT_EQ(dir.Read(kBadPostingFileName), "TALLPOST\x01");
}

}  // namespace
}  // namespace billing

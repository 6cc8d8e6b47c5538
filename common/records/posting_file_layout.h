// The posting file TALLPOST.PST through which the billing program carries out every step that
// changes money: its layout, and the check a file left by a stopped run must pass before any of
// it is carried out. The report programs run the same check, to say whether the step waits to be
// completed or will be set aside.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr char kPostingFileName[] = "TALLPOST.PST";
// The name a posting file that fails its check is kept under; a later one goes beside it under
// the first free name of TALLPOST.BA1 to TALLPOST.BA9, TALLPOST.B10 to TALLPOST.B99.
inline constexpr char kBadPostingFileName[] = "TALLPOST.BAD";

// Far more than any money step writes (a node's history before and after is under 5,000 bytes):
// a longer file is damaged, and is never read into memory.
inline constexpr int64_t kMostPostingFileBytes = int64_t{1} << 20;

// One changed field of a node record: its offset in the record, its bytes before and after.
struct FieldChange {
  int64_t offset = 0;
  std::string before;
  std::string after;
  bool operator==(const FieldChange&) const = default;
};

// The node record fields a money step changes, by offset and width: Balance, LastPaymentDate,
// History, BillingStatus. A node step may change these and no other.
struct NodeMoneyField {
  int64_t offset;
  int64_t width;
};
// clang-format off
inline constexpr std::array<NodeMoneyField, 4> kNodeMoneyFields{{
    {153, 4},      // Balance
    {163, 6},      // LastPaymentDate
    {173, 2400},   // History
    {2995, 2},     // BillingStatus
}};
// clang-format on

// The pending deposit file, and the record sizes of the files a money step writes whole records
// of besides the bank ledger.
inline constexpr char kDepositFileName[] = "DEPOSIT.DAT";
inline constexpr int64_t kDepositRecordSize = 33;
inline constexpr int64_t kAdjustmentNoteSize = 80;  // <NetKey>.TNX

struct PostingStep {
  enum class Kind : uint8_t {
    // whole records of DEPOSIT.DAT, TALLBANK.DAT or a net's adjustment notes, at offset (written
    // in place, or appended at the file's length in whole records)
    kWrite = 1,
    // bytes appended to a net's pending queue; see QueueMark
    kQueueAppend = 2,
    // DEPOSIT.DAT is deleted
    kDelete = 3,
    // money fields of the node record that starts at offset, changed only while they hold their
    // values before
    kNodeFields = 4,
  };

  // How far a queue append got. The companion processor may take the queue away (empty or
  // remove it) at any time, so the queue's length cannot tell an entry never written from one
  // written and taken: the append is marked started in the posting file, flushed, before its
  // bytes are written, and done once they are flushed. 0 is the careful reading (the entry may be
  // in the queue), which is also how a file written before the start was marked reads.
  enum class QueueMark : uint8_t {
    kStarted = 0,     // offset is where the bytes went; they may have been taken since
    kDone = 1,        // written and flushed
    kNotStarted = 2,  // nothing of it was written: it goes at the queue's end as it is then
  };

  Kind kind = Kind::kWrite;
  QueueMark queue_mark = QueueMark::kStarted;  // kQueueAppend only; the others keep 0
  std::string file_name;                       // DOS name inside the data directory
  int64_t offset = 0;
  std::string bytes;
  std::vector<FieldChange> fields;
  // What the operator checks by hand when the step cannot be carried out: for kNodeFields the
  // node and the amount (the record was changed by someone else before the step), for
  // kQueueAppend the entry (the companion processor took the queue away and the program cannot
  // tell whether the entry was in it).
  std::string check_text;
  bool operator==(const PostingStep&) const = default;
};

struct Posting {
  std::vector<PostingStep> steps;

  void Write(std::string file_name, int64_t offset, std::string bytes);
  // Not started; offset is the queue's length when the step is planned.
  void QueueAppend(std::string file_name, int64_t offset, std::string bytes,
                   std::string check_text);
  void Delete(std::string file_name);
  void NodeFields(std::string file_name, int64_t offset, std::vector<FieldChange> fields,
                  std::string check_text);
  bool operator==(const Posting&) const = default;
};

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, the one of zip files): the CRC of
// "123456789" is 0xCBF43926.
uint32_t Crc32(std::string_view bytes);

// The file's bytes, its CRC-32 last.
std::string EncodePosting(const Posting& posting);

// Nothing when the bytes are not a whole posting file, fail their CRC-32, are longer than
// kMostPostingFileBytes, or hold a step that no money step makes: a step names only the files of
// its kind (whole records written to DEPOSIT.DAT, TALLBANK.DAT or a net's <NetKey>.TNX, the money
// fields of whole records of an N<NetKey>.NOD, an append to an N<NetKey>.NPD, the deletion of
// DEPOSIT.DAT), in upper case.
std::optional<Posting> DecodePosting(std::string_view bytes);

// Every step writes where its file has bytes already or exactly at its end, given the lengths
// the steps before it leave; a node step's fields lie inside the file. A queue append's offset
// lies within its queue too, unless the queue is empty or absent (the companion processor took
// it). A name that stands for something other than a file (a folder) fails.
bool PostingFitsTheFiles(const std::string& data_dir, const Posting& posting);

// The posting file of data_dir as a start of the billing program finds it.
struct PostingFileCheck {
  enum class Verdict {
    kNone,     // no posting file: no money step is unfinished
    kWaits,    // it passes its check: the next start carries it out
    kRefused,  // it fails its check: the next start sets it aside and carries out nothing of it
  };
  Verdict verdict = Verdict::kNone;
  // The file's steps, whenever its bytes decode (also when they do not fit the files).
  std::optional<Posting> posting;
};
// Reads the file only when it is no longer than kMostPostingFileBytes; changes nothing.
PostingFileCheck CheckPostingFile(const std::string& data_dir);

// A name of a net's pending queue: "N" + NetKey + ".NPD", the NetKey upper-case hexadecimal.
bool IsPendingQueueName(std::string_view name);

}  // namespace common

// Every step that changes money is carried out through the posting file TALLPOST.PST: its writes
// are worked out first (file, byte offset, bytes), the list is stored whole with a CRC-32 over
// it, the writes follow in order and are flushed, and the list is deleted. A run that stops
// anywhere in between leaves either nothing changed or a list that the next start checks and
// carries out to its end, so that no amount is lost or doubled.
// Meant for other features: the account window's balance change is such a step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers/money.h"

namespace billing {

using common::kBadPostingFileName;
using common::kPostingFileName;

// One changed field of a node record: its offset in the record, its bytes before and after.
struct FieldChange {
  int64_t offset = 0;
  std::string before;
  std::string after;
  bool operator==(const FieldChange&) const = default;
};

struct PostingStep {
  enum class Kind : uint8_t {
    // bytes at offset (a record written in place, or appended at the file's length in whole
    // records)
    kWrite = 1,
    // bytes appended to a pending queue whose length was offset when the step was planned; the
    // companion processor may empty the queue at any time, so the append is marked done in the
    // posting file once it is flushed, and is never made twice
    kQueueAppend = 2,
    // the file is deleted
    kDelete = 3,
    // fields of the node record that starts at offset, changed only while they hold their values
    // before
    kNodeFields = 4,
  };

  Kind kind = Kind::kWrite;
  // kQueueAppend: the append was made and flushed.
  bool done = false;
  std::string file_name;  // DOS name inside the data directory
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
// Nothing when the bytes are not a whole posting file, fail their CRC-32, or name a file that is
// not a data file name (8.3, upper case, letters, digits, "_", "-", "$"; never the posting file).
std::optional<Posting> DecodePosting(std::string_view bytes);

// What is left for the operator to check by hand after a posting was carried out.
struct LeftToCheck {
  std::vector<std::string> nodes;          // node steps whose record held neither values
  std::vector<std::string> queue_entries;  // appends that may or may not have reached the queue
  bool empty() const { return nodes.empty() && queue_entries.empty(); }
};

// Stores the posting file whole in data_dir (a failure there has changed nothing), carries out
// its steps in order with a flush after each, and deletes it.
LeftToCheck CarryOutPosting(const std::string& data_dir, const Posting& posting);

struct PostingReplay {
  bool found = false;  // a posting file was left by an earlier run
  // It failed a check (its CRC-32, its form, a step outside its file): nothing of it was carried
  // out and it was renamed to TALLPOST.BAD.
  bool refused = false;
  LeftToCheck left_to_check;
};

// Carries out a posting file that an earlier run left behind, then deletes it. Before anything
// is carried out the whole file is checked: besides its form and CRC-32, every step must write
// where its file has bytes already or exactly at its end (a queue append excepted, see above),
// in the order of the steps.
PostingReplay ReplayPostingFile(const std::string& data_dir);

// What the operator checks by hand after a refused posting file, for the log and the screen.
inline constexpr char kRefusedPostingCheck[] =
    "the last payment, deposit, ledger entry or balance change before the stop: the node's "
    "balance and history, DEPOSIT.DAT, TALLBANK.DAT and the net's queue N<NetKey>.NPD";

}  // namespace billing

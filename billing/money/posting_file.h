// Every step that changes money is carried out through the posting file TALLPOST.PST: its writes
// are worked out first (file, byte offset, bytes), the list is stored whole, the writes follow
// in order and are flushed, and the list is deleted. A run that stops anywhere in between leaves
// either nothing changed or a list that the next start carries out to its end, so that no
// amount is lost or doubled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace billing {

inline constexpr char kPostingFileName[] = "TALLPOST.PST";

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
    // bytes at offset, the file's length when planned (a pending queue); a queue that the
    // companion processor emptied meanwhile gets the bytes at its end
    kQueueAppend = 2,
    // the file is deleted
    kDelete = 3,
    // fields of the node record that starts at offset, changed only while they hold their values
    // before
    kNodeFields = 4,
  };

  Kind kind = Kind::kWrite;
  std::string file_name;  // DOS name inside the data directory
  int64_t offset = 0;
  std::string bytes;
  std::vector<FieldChange> fields;
  // kNodeFields: the node and the amount, for the operator to check by hand when the record was
  // changed by someone else before the step could be carried out.
  std::string check_text;
  bool operator==(const PostingStep&) const = default;
};

struct Posting {
  std::vector<PostingStep> steps;

  void Write(std::string file_name, int64_t offset, std::string bytes);
  void QueueAppend(std::string file_name, int64_t offset, std::string bytes);
  void Delete(std::string file_name);
  void NodeFields(std::string file_name, int64_t offset, std::vector<FieldChange> fields,
                  std::string check_text);
  bool operator==(const Posting&) const = default;
};

std::string EncodePosting(const Posting& posting);
// Nothing when the bytes are not a whole posting file.
std::optional<Posting> DecodePosting(std::string_view bytes);

// What is left for the operator after a posting was carried out: the check texts of node steps
// whose record held neither its values before nor those after.
using NodesToCheck = std::vector<std::string>;

// Stores the posting file whole in data_dir (a failure there has changed nothing), carries out
// its steps in order with a flush after each, and deletes it.
NodesToCheck CarryOutPosting(const std::string& data_dir, const Posting& posting);

struct PostingReplay {
  bool found = false;       // a posting file was left by an earlier run
  bool unreadable = false;  // it could not be read; it was renamed to TALLPOST.BAD
  NodesToCheck nodes_to_check;
};

// Carries out a posting file that an earlier run left behind, then deletes it.
PostingReplay ReplayPostingFile(const std::string& data_dir);

}  // namespace billing

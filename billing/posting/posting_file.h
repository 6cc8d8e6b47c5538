// Every step that changes money is carried out through the posting file TALLPOST.PST (its layout
// and check: common/records/posting_file_layout.h): its writes are worked out first (file, byte
// offset, bytes), the list is stored whole with a CRC-32 over it, the writes follow in order and
// are flushed, and the list is deleted. A run that stops anywhere in between leaves either nothing
// changed or a list that the next start checks and carries out to its end, so that no amount is
// lost or doubled.
// Meant for other features: the account window's balance change is such a step.
#pragma once

#include <string>
#include <vector>

#include "common/records/posting_file_layout.h"

namespace billing {

using common::Crc32;
using common::DecodePosting;
using common::EncodePosting;
using common::FieldChange;
using common::kBadPostingFileName;
using common::kPostingFileName;
using common::Posting;
using common::PostingStep;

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
  // It failed its check (see common::CheckPostingFile): nothing of it was carried out and it was
  // kept aside under kept_as, TALLPOST.BAD or, when that is taken by an earlier one, the first
  // free name of TALLPOST.BA1 to TALLPOST.B99.
  bool refused = false;
  std::string kept_as;
  // After a refusal, the queue files its money step may have appended to: those its steps name
  // (queues_named), or, when it cannot be read, every queue of the data directory.
  std::vector<std::string> queues;
  bool queues_named = false;
  LeftToCheck left_to_check;
};

// Carries out a posting file that an earlier run left behind, then deletes it; one that fails
// its check is kept aside untouched instead. Every kept posting file stays: a name is never
// reused. With all of them taken the start fails (code 75), naming TALLPOST.PST.
PostingReplay ReplayPostingFile(const std::string& data_dir);

// What the operator checks by hand after a refused posting file, for the log and the screen: "the
// last payment, deposit, ledger entry or balance change before the stop: the node's balance and
// history, DEPOSIT.DAT, TALLBANK.DAT and the net's queue N77B0.NPD". A step that names no queue
// leaves the queue out; one that cannot be read names the queues there are to choose from.
std::string RefusedPostingCheck(const PostingReplay& replay);

}  // namespace billing

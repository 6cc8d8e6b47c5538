#include "billing/posting/posting_file.h"

#include <algorithm>
#include <span>

#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

using QueueMark = PostingStep::QueueMark;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string ReadBytes(const platform::RecordFile& file, int64_t offset, int64_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  file.ReadBytes(offset,
                 std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  return bytes;
}

void WriteAndFlush(platform::RecordFile& file, int64_t offset, std::string_view bytes) {
  file.WriteBytes(offset, Bytes(bytes));
  file.Sync();
}

// The same bytes at the same offset: a step done already is done again without harm, and a
// torn write is completed.
void CarryOutWrite(const std::string& path, const PostingStep& step) {
  platform::RecordFile file(path, 1);
  WriteAndFlush(file, step.offset, step.bytes);
}

int64_t QueueLength(const std::string& path) {
  return std::max<int64_t>(platform::FileLength(path), 0);
}

enum class QueueAppend { kMade, kFoundThere, kCannotTell };

// An append marked started: its bytes may be in the queue at its offset. Found whole there, it
// was made; cut short at the queue's end, it is completed; not begun on a queue that still ends
// at its offset, it is made. A queue emptied or removed since (the companion processor took it),
// or holding other bytes there, may have held the entry when it was taken: nothing is appended.
QueueAppend CarryOutStartedQueueAppend(const std::string& path, const PostingStep& step) {
  const int64_t length = QueueLength(path);
  if (length < step.offset || length == 0) return QueueAppend::kCannotTell;
  platform::RecordFile file(path, 1);
  const int64_t present =
      std::min<int64_t>(length - step.offset, static_cast<int64_t>(step.bytes.size()));
  if (ReadBytes(file, step.offset, present) != step.bytes.substr(0, static_cast<size_t>(present))) {
    return QueueAppend::kCannotTell;
  }
  if (present == static_cast<int64_t>(step.bytes.size())) {
    file.Sync();
    return QueueAppend::kFoundThere;
  }
  WriteAndFlush(file, step.offset, step.bytes);
  return QueueAppend::kMade;
}

// The field's value before, or a write of it cut short: the bytes after up to some point and
// the bytes before from there on.
bool IsBeforeOrTornTowardAfter(const std::string& now, const FieldChange& field) {
  size_t k = 0;
  while (k < now.size() && now[k] == field.after[k]) ++k;
  return now.compare(k, std::string::npos, field.before, k, std::string::npos) == 0;
}

// Returns false when the record holds neither the values before nor after in some field.
bool CarryOutNodeFields(const std::string& path, const PostingStep& step) {
  if (!platform::FileExists(path)) return false;
  platform::RecordFile file(path, 1);
  std::vector<const FieldChange*> to_write;
  for (const FieldChange& field : step.fields) {
    std::string now =
        ReadBytes(file, step.offset + field.offset, static_cast<int64_t>(field.after.size()));
    if (now == field.after) continue;
    if (!IsBeforeOrTornTowardAfter(now, field)) return false;
    to_write.push_back(&field);
  }
  for (const FieldChange* field : to_write) {
    file.WriteBytes(step.offset + field->offset, Bytes(field->after));
  }
  if (!to_write.empty()) file.Sync();
  return true;
}

// A queue append, marked in the posting file as it goes, so that no later replay makes it again
// and none misses it: started (with the offset it is written at) before its first byte is
// written, done once its bytes are flushed. Returns false when the entry is left for the
// operator.
bool CarryOutQueueAppend(const std::string& data_dir, Posting& posting, PostingStep& step) {
  const std::string path = data_dir + step.file_name;
  const std::string posting_path = data_dir + kPostingFileName;
  switch (step.queue_mark) {
    case QueueMark::kDone:
      return true;
    case QueueMark::kNotStarted: {
      // Nothing of it was written, so it goes at the queue's end as it is now, also when the
      // companion processor took the queue since the step was planned.
      step.offset = QueueLength(path);
      step.queue_mark = QueueMark::kStarted;
      platform::ReplaceFile(posting_path, EncodePosting(posting));
      platform::RecordFile file(path, 1);
      WriteAndFlush(file, step.offset, step.bytes);
      break;
    }
    case QueueMark::kStarted:
      if (CarryOutStartedQueueAppend(path, step) == QueueAppend::kCannotTell) return false;
      break;
  }
  step.queue_mark = QueueMark::kDone;
  platform::ReplaceFile(posting_path, EncodePosting(posting));
  return true;
}

// Carries out the steps in order and deletes the posting file.
LeftToCheck CarryOutSteps(const std::string& data_dir, Posting posting) {
  LeftToCheck left;
  for (PostingStep& step : posting.steps) {
    std::string path = data_dir + step.file_name;
    switch (step.kind) {
      case PostingStep::Kind::kWrite:
        CarryOutWrite(path, step);
        break;
      case PostingStep::Kind::kQueueAppend:
        if (!CarryOutQueueAppend(data_dir, posting, step)) {
          left.queue_entries.push_back(step.check_text);
        }
        break;
      case PostingStep::Kind::kDelete:
        platform::DeleteFileIfPresent(path);
        break;
      case PostingStep::Kind::kNodeFields:
        if (!CarryOutNodeFields(path, step)) left.nodes.push_back(step.check_text);
        break;
    }
  }
  platform::DeleteFileIfPresent(data_dir + kPostingFileName);
  return left;
}

// TALLPOST.BAD, TALLPOST.BA1 to TALLPOST.BA9, TALLPOST.B10 to TALLPOST.B99.
std::string KeptPostingName(int number) {
  if (number == 0) return kBadPostingFileName;
  return std::string("TALLPOST.B") + (number < 10 ? "A" : "") + std::to_string(number);
}
constexpr int kKeptPostingNames = 100;

// Moves the posting file aside under the first free name; a kept file is never replaced.
std::string KeepAside(const std::string& data_dir) {
  const std::string from = data_dir + kPostingFileName;
  for (int number = 0; number < kKeptPostingNames; ++number) {
    const std::string name = KeptPostingName(number);
    if (platform::RenameFileIfFree(from, data_dir + name)) return name;
  }
  throw platform::Failure(platform::kPathFileAccessError,
                          "no free name to keep a damaged " + std::string(kPostingFileName) +
                              " aside: TALLPOST.BAD to TALLPOST.B99 are all kept",
                          platform::HostPath(from));
}

// The queues a refused step may have appended to (see PostingReplay).
std::vector<std::string> QueuesToCheck(const std::string& data_dir,
                                       const std::optional<Posting>& posting) {
  std::vector<std::string> queues;
  if (posting) {
    for (const PostingStep& step : posting->steps) {
      if (step.kind == PostingStep::Kind::kQueueAppend &&
          std::find(queues.begin(), queues.end(), step.file_name) == queues.end()) {
        queues.push_back(step.file_name);
      }
    }
    return queues;
  }
  // Only names the programs make: a file of any other name is no queue of theirs, and its name
  // may hold anything.
  for (const std::string& name : platform::FindMatchingFiles(data_dir + "N*.NPD")) {
    if (common::IsPendingQueueName(common::UpperCase(name))) queues.push_back(name);
  }
  return queues;
}

// "A", "A and B", "A, B and C"; past four names, the count of the rest.
std::string NameList(const std::vector<std::string>& names) {
  constexpr size_t kMostNamed = 4;
  const size_t named = std::min(names.size(), kMostNamed);
  std::string text;
  for (size_t i = 0; i < named; ++i) {
    if (i > 0) text += i + 1 == named && named == names.size() ? " and " : ", ";
    text += names[i];
  }
  if (named < names.size()) text += " and " + std::to_string(names.size() - named) + " more";
  return text;
}

}  // namespace

LeftToCheck CarryOutPosting(const std::string& data_dir, const Posting& posting) {
  platform::ReplaceFile(data_dir + kPostingFileName, EncodePosting(posting));
  return CarryOutSteps(data_dir, posting);
}

PostingReplay ReplayPostingFile(const std::string& data_dir) {
  PostingReplay replay;
  common::PostingFileCheck check = common::CheckPostingFile(data_dir);
  switch (check.verdict) {
    case common::PostingFileCheck::Verdict::kNone:
      break;
    case common::PostingFileCheck::Verdict::kWaits:
      replay.found = true;
      replay.left_to_check = CarryOutSteps(data_dir, std::move(*check.posting));
      break;
    case common::PostingFileCheck::Verdict::kRefused:
      replay.found = true;
      replay.refused = true;
      replay.queues = QueuesToCheck(data_dir, check.posting);
      replay.queues_named = check.posting.has_value();
      replay.kept_as = KeepAside(data_dir);
      break;
  }
  return replay;
}

std::string RefusedPostingCheck(const PostingReplay& replay) {
  std::string text =
      "the last payment, deposit, ledger entry or balance change before the stop: the node's "
      "balance and history, DEPOSIT.DAT, TALLBANK.DAT";
  if (replay.queues_named) {
    if (replay.queues.empty()) return text;
    text += replay.queues.size() == 1 ? " and the net's queue " : " and the nets' queues ";
    return text + NameList(replay.queues);
  }
  if (replay.queues.empty()) return text + " and the net's queue (no queue file is there now)";
  if (replay.queues.size() == 1) return text + " and the net's queue " + replay.queues[0];
  return text + " and the net's queue, one of " + NameList(replay.queues);
}

}  // namespace billing

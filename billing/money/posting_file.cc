/*
 * Makes a group of file writes able to survive an interruption: the whole plan is stored in a
 * posting file first, then carried out step by step, then the posting file is removed. Posting
 * collects steps of four kinds: a write at an offset, a queue append, a delete, and field changes
 * in a node record. EncodePosting and DecodePosting turn a plan into bytes and back.
 * CarryOutPosting stores the plan before any step runs and ReplayPostingFile reruns a leftover
 * one, so each step is written to be repeated without harm.
 */
#include "billing/money/posting_file.h"

#include <algorithm>
#include <span>

#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/text_file.h"

namespace billing {

namespace {

// File layout (integers little-endian):
//   "TALLPOST" magic, u32 step count, the steps, "END" trailer.
//   step: u8 kind, text file name, i64 offset, text bytes, u32 field count and per field
//         i64 offset, text before, text after; text check text.
//   text: u32 length, then the bytes.
constexpr std::string_view kMagic = "TALLPOST";
// The trailer, together with the check that nothing follows it, lets a cut-off posting file be
// recognised.
constexpr std::string_view kTrailer = "END";
// A posting file that cannot be decoded is renamed to this name instead of being carried out.
constexpr char kBadPostingFileName[] = "TALLPOST.BAD";

// Writes the low width bytes of value, least significant first; 0x0102 with width 4 becomes 02 01
// 00 00.
void PutUnsigned(std::string& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    out.push_back(static_cast<char>(value & 0xFF));
    value >>= 8;
  }
}

// The length prefix is always four bytes, whatever the text holds.
void PutText(std::string& out, std::string_view text) {
  PutUnsigned(out, text.size(), 4);
  out.append(text);
}

// The first read past the end clears ok, after which every read returns zero or empty, so a caller
// can read a whole step and test ok once.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return position_ == bytes_.size(); }

  // Walks from the highest byte down to rebuild a little-endian value; bytes 02 01 give 0x0102.
  uint64_t Unsigned(int width) {
    if (!Has(static_cast<size_t>(width))) return 0;
    uint64_t value = 0;
    for (int i = width; i-- > 0;) {
      value = (value << 8) | static_cast<uint8_t>(bytes_[position_ + static_cast<size_t>(i)]);
    }
    position_ += static_cast<size_t>(width);
    return value;
  }

  std::string Text() {
    uint64_t length = Unsigned(4);
    if (!Has(length)) return {};
    std::string text(bytes_.substr(position_, length));
    position_ += length;
    return text;
  }

  bool Literal(std::string_view literal) {
    if (!Has(literal.size()) || bytes_.substr(position_, literal.size()) != literal) {
      ok_ = false;
      return false;
    }
    position_ += literal.size();
    return true;
  }

 private:
  // Comparing against the bytes that remain, not position plus count, keeps a huge length read
  // from a damaged file from wrapping around.
  bool Has(uint64_t count) {
    if (ok_ && count <= bytes_.size() - position_) return true;
    ok_ = false;
    return false;
  }

  std::string_view bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string ReadBytes(const platform::RecordFile& file, int64_t offset, int64_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  file.ReadBytes(offset,
                 std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  return bytes;
}

// Each write is synced before the next step begins.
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

// An entry already appended is found at its planned offset and rewritten in place instead of added
// twice. For offset 100, a 40-byte entry and a file of 130 bytes, the 30 bytes present are
// compared with the entry's first 30.
void CarryOutQueueAppend(const std::string& path, const PostingStep& step) {
  platform::RecordFile file(path, 1);
  int64_t length = file.length_bytes();
  int64_t offset = step.offset;
  // A file shorter than the planned offset gets the entry at its current end.
  if (length < offset) {
    offset = length;  // the companion processor took the queue away meanwhile
  } else {
    // What lies at the offset must be this entry, whole or torn; anything else came after the
    // companion processor emptied the queue.
    int64_t present = std::min<int64_t>(length - offset, static_cast<int64_t>(step.bytes.size()));
    if (ReadBytes(file, offset, present) != step.bytes.substr(0, static_cast<size_t>(present))) {
      offset = length;
    }
  }
  WriteAndFlush(file, offset, step.bytes);
}

// The field's value before, or a write of it cut short: the bytes after up to some point and
// the bytes before from there on.
bool IsBeforeOrTornTowardAfter(const std::string& now, const FieldChange& field) {
  // k is the length of the prefix already holding the new bytes; the rest must still hold the old
  // ones. Before AB and after CD accept CB (k = 1), but XB fails.
  size_t k = 0;
  while (k < now.size() && now[k] == field.after[k]) ++k;
  return now.compare(k, std::string::npos, field.before, k, std::string::npos) == 0;
}

// Returns false when the record holds neither the values before nor after in some field.
bool CarryOutNodeFields(const std::string& path, const PostingStep& step) {
  // Every field is checked before any is written, so a record holding some other value in one
  // field gets no write at all; a missing file counts as such a record.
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
  // A record already holding every new value is neither written nor synced.
  if (!to_write.empty()) file.Sync();
  return true;
}

// Steps run in plan order, and a node step that fails only adds its check text without stopping
// the rest. The posting file is deleted only after the last step.
NodesToCheck CarryOutSteps(const std::string& data_dir, const Posting& posting) {
  NodesToCheck nodes_to_check;
  for (const PostingStep& step : posting.steps) {
    std::string path = data_dir + step.file_name;
    switch (step.kind) {
      case PostingStep::Kind::kWrite:
        CarryOutWrite(path, step);
        break;
      case PostingStep::Kind::kQueueAppend:
        CarryOutQueueAppend(path, step);
        break;
      case PostingStep::Kind::kDelete:
        platform::DeleteFileIfPresent(path);
        break;
      case PostingStep::Kind::kNodeFields:
        if (!CarryOutNodeFields(path, step)) nodes_to_check.push_back(step.check_text);
        break;
    }
  }
  platform::DeleteFileIfPresent(data_dir + kPostingFileName);
  return nodes_to_check;
}

}  // namespace

// Steps run in the order they were added.
void Posting::Write(std::string file_name, int64_t offset, std::string bytes) {
  steps.push_back(
      {PostingStep::Kind::kWrite, std::move(file_name), offset, std::move(bytes), {}, {}});
}

void Posting::QueueAppend(std::string file_name, int64_t offset, std::string bytes) {
  steps.push_back(
      {PostingStep::Kind::kQueueAppend, std::move(file_name), offset, std::move(bytes), {}, {}});
}

void Posting::Delete(std::string file_name) {
  steps.push_back({PostingStep::Kind::kDelete, std::move(file_name), 0, {}, {}, {}});
}

void Posting::NodeFields(std::string file_name, int64_t offset, std::vector<FieldChange> fields,
                         std::string check_text) {
  steps.push_back({PostingStep::Kind::kNodeFields,
                   std::move(file_name),
                   offset,
                   {},
                   std::move(fields),
                   std::move(check_text)});
}

// The step kind takes one byte, offsets eight and counts four, as the layout above states.
std::string EncodePosting(const Posting& posting) {
  std::string out(kMagic);
  PutUnsigned(out, posting.steps.size(), 4);
  for (const PostingStep& step : posting.steps) {
    PutUnsigned(out, static_cast<uint8_t>(step.kind), 1);
    PutText(out, step.file_name);
    PutUnsigned(out, static_cast<uint64_t>(step.offset), 8);
    PutText(out, step.bytes);
    PutUnsigned(out, step.fields.size(), 4);
    for (const FieldChange& field : step.fields) {
      PutUnsigned(out, static_cast<uint64_t>(field.offset), 8);
      PutText(out, field.before);
      PutText(out, field.after);
    }
    PutText(out, step.check_text);
  }
  out.append(kTrailer);
  return out;
}

std::optional<Posting> DecodePosting(std::string_view bytes) {
  Reader in(bytes);
  if (!in.Literal(kMagic)) return std::nullopt;
  uint64_t count = in.Unsigned(4);
  Posting posting;
  // The loop stops early once a read fails, and the check after the loop then refuses the file.
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    PostingStep step;
    uint64_t kind = in.Unsigned(1);
    // Only kinds 1 through 4 are accepted.
    if (kind < 1 || kind > 4) return std::nullopt;
    step.kind = static_cast<PostingStep::Kind>(kind);
    step.file_name = in.Text();
    step.offset = static_cast<int64_t>(in.Unsigned(8));
    step.bytes = in.Text();
    uint64_t fields = in.Unsigned(4);
    for (uint64_t f = 0; f < fields && in.ok(); ++f) {
      FieldChange field;
      field.offset = static_cast<int64_t>(in.Unsigned(8));
      field.before = in.Text();
      field.after = in.Text();
      // The before and after values must be the same length, because the torn-write check compares
      // them byte by byte.
      if (field.before.size() != field.after.size() || field.offset < 0) return std::nullopt;
      step.fields.push_back(std::move(field));
    }
    step.check_text = in.Text();
    // A name from the file never leaves the data directory.
    if (step.file_name.empty() || step.file_name.find_first_of("/\\:") != std::string::npos ||
        step.file_name.find("..") != std::string::npos || step.offset < 0) {
      return std::nullopt;
    }
    posting.steps.push_back(std::move(step));
  }
  // A refused file yields no steps, so a damaged plan is never carried out halfway.
  if (!in.ok() || !in.Literal(kTrailer) || !in.AtEnd()) return std::nullopt;
  return posting;
}

NodesToCheck CarryOutPosting(const std::string& data_dir, const Posting& posting) {
  // The plan is on disk before any step changes a file, so an interruption during the steps leaves
  // the whole plan for ReplayPostingFile.
  platform::ReplaceFile(data_dir + kPostingFileName, EncodePosting(posting));
  return CarryOutSteps(data_dir, posting);
}

// When no posting file exists, found stays false. An unreadable one is moved aside and marked
// unreadable, and nothing in it is carried out.
PostingReplay ReplayPostingFile(const std::string& data_dir) {
  PostingReplay replay;
  const std::string name = data_dir + kPostingFileName;
  if (!platform::FileExists(name)) return replay;
  replay.found = true;
  std::optional<Posting> posting = DecodePosting(platform::ReadWholeFile(name));
  if (!posting) {
    replay.unreadable = true;
    platform::RenameFile(name, data_dir + kBadPostingFileName);
    return replay;
  }
  replay.nodes_to_check = CarryOutSteps(data_dir, *posting);
  return replay;
}

}  // namespace billing

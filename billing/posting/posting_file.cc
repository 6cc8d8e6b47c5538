#include "billing/posting/posting_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <span>

#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

// File layout (integers little-endian):
//   "TALLPOST" magic, u32 step count, the steps, "END" trailer, u32 CRC-32 of all bytes before.
//   step: u8 kind, u8 done, text file name, i64 offset, text bytes, u32 field count and per
//         field i64 offset, text before, text after; text check text.
//   text: u32 length, then the bytes.
constexpr std::string_view kMagic = "TALLPOST";
constexpr std::string_view kTrailer = "END";
constexpr int kCrcSize = 4;

void PutUnsigned(std::string& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    out.push_back(static_cast<char>(value & 0xFF));
    value >>= 8;
  }
}

void PutText(std::string& out, std::string_view text) {
  PutUnsigned(out, text.size(), 4);
  out.append(text);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return position_ == bytes_.size(); }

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
  bool Has(uint64_t count) {
    if (ok_ && count <= bytes_.size() - position_) return true;
    ok_ = false;
    return false;
  }

  std::string_view bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '$';
}

// The names the money steps write: DEPOSIT.DAT, TALLBANK.DAT, N4F1A.NOD, N4F1A.NPD, 4F1A.TNX. A
// name from the file never leaves the data directory, never names a folder entry such as ".",
// and never the posting file itself.
bool IsDataFileName(std::string_view name) {
  const size_t point = name.find('.');
  if (point == std::string_view::npos || point == 0 || point > 8) return false;
  const std::string_view extension = name.substr(point + 1);
  if (extension.empty() || extension.size() > 3) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i != point && !IsNameCharacter(name[i])) return false;
  }
  return name != kPostingFileName && name != kBadPostingFileName;
}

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

enum class QueueAppend { kMade, kFoundThere, kCannotTell };

// Appends when the queue still has its length from before, completes an entry cut short at its
// end, and takes the step as done when the entry's bytes are there. A queue shorter than before,
// or holding something else there, was taken away by the companion processor after the last run
// stopped; whether the entry was in it the program cannot tell, so nothing is appended.
QueueAppend CarryOutQueueAppend(const std::string& path, const PostingStep& step) {
  const int64_t length = std::max<int64_t>(platform::FileLength(path), 0);
  if (length < step.offset) return QueueAppend::kCannotTell;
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

// Carries out the steps in order; a queue append once flushed is marked done in the posting file,
// so that a later replay never makes it again.
LeftToCheck CarryOutSteps(const std::string& data_dir, Posting posting) {
  LeftToCheck left;
  for (PostingStep& step : posting.steps) {
    std::string path = data_dir + step.file_name;
    switch (step.kind) {
      case PostingStep::Kind::kWrite:
        CarryOutWrite(path, step);
        break;
      case PostingStep::Kind::kQueueAppend:
        if (step.done) break;
        if (CarryOutQueueAppend(path, step) == QueueAppend::kCannotTell) {
          left.queue_entries.push_back(step.check_text);
          break;
        }
        step.done = true;
        platform::ReplaceFile(data_dir + kPostingFileName, EncodePosting(posting));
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

// Every step writes where its file has bytes already or exactly at its end, given the lengths
// the steps before it leave; a node step's fields lie inside the file. Offsets and lengths are
// compared without a sum that could overflow. A name that stands for something other than a
// file (a folder) fails too.
bool FitsTheFiles(const std::string& data_dir, const Posting& posting) {
  std::map<std::string, int64_t> lengths;
  for (const PostingStep& step : posting.steps) {
    auto [at, added] = lengths.try_emplace(step.file_name, 0);
    int64_t& length = at->second;
    if (added) {
      const std::string path = data_dir + step.file_name;
      length = platform::FileLength(path);
      if (length >= 0 && !platform::FileExists(path)) return false;
      length = std::max<int64_t>(length, 0);
    }
    const int64_t size = static_cast<int64_t>(step.bytes.size());
    switch (step.kind) {
      case PostingStep::Kind::kWrite:
        if (step.offset > length || size > std::numeric_limits<int64_t>::max() - step.offset) {
          return false;
        }
        length = std::max(length, step.offset + size);
        break;
      case PostingStep::Kind::kQueueAppend:
        // The queue may be shorter now (see CarryOutQueueAppend); the entry must still fit.
        if (size > std::numeric_limits<int64_t>::max() - step.offset) return false;
        if (step.offset <= length) length = std::max(length, step.offset + size);
        break;
      case PostingStep::Kind::kDelete:
        length = 0;
        break;
      case PostingStep::Kind::kNodeFields:
        for (const FieldChange& field : step.fields) {
          const int64_t width = static_cast<int64_t>(field.after.size());
          if (step.offset > length || field.offset > length - step.offset ||
              width > length - step.offset - field.offset) {
            return false;
          }
        }
        break;
    }
  }
  return true;
}

}  // namespace

void Posting::Write(std::string file_name, int64_t offset, std::string bytes) {
  steps.push_back(
      {PostingStep::Kind::kWrite, false, std::move(file_name), offset, std::move(bytes), {}, {}});
}

void Posting::QueueAppend(std::string file_name, int64_t offset, std::string bytes,
                          std::string check_text) {
  steps.push_back({PostingStep::Kind::kQueueAppend,
                   false,
                   std::move(file_name),
                   offset,
                   std::move(bytes),
                   {},
                   std::move(check_text)});
}

void Posting::Delete(std::string file_name) {
  steps.push_back({PostingStep::Kind::kDelete, false, std::move(file_name), 0, {}, {}, {}});
}

void Posting::NodeFields(std::string file_name, int64_t offset, std::vector<FieldChange> fields,
                         std::string check_text) {
  steps.push_back({PostingStep::Kind::kNodeFields,
                   false,
                   std::move(file_name),
                   offset,
                   {},
                   std::move(fields),
                   std::move(check_text)});
}

uint32_t Crc32(std::string_view bytes) {
  static constexpr std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t crc = n;
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
      table[n] = crc;
    }
    return table;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) crc = (crc >> 8) ^ kTable[(crc ^ static_cast<uint8_t>(c)) & 0xFFu];
  return ~crc;
}

std::string EncodePosting(const Posting& posting) {
  std::string out(kMagic);
  PutUnsigned(out, posting.steps.size(), 4);
  for (const PostingStep& step : posting.steps) {
    PutUnsigned(out, static_cast<uint8_t>(step.kind), 1);
    PutUnsigned(out, step.done ? 1 : 0, 1);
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
  PutUnsigned(out, Crc32(out), kCrcSize);
  return out;
}

std::optional<Posting> DecodePosting(std::string_view bytes) {
  if (bytes.size() < size_t{kCrcSize}) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - size_t{kCrcSize});
  Reader crc(bytes.substr(body.size()));
  if (crc.Unsigned(kCrcSize) != Crc32(body)) return std::nullopt;

  Reader in(body);
  if (!in.Literal(kMagic)) return std::nullopt;
  uint64_t count = in.Unsigned(4);
  Posting posting;
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    PostingStep step;
    uint64_t kind = in.Unsigned(1);
    if (kind < 1 || kind > 4) return std::nullopt;
    step.kind = static_cast<PostingStep::Kind>(kind);
    uint64_t done = in.Unsigned(1);
    if (done > 1 || (done == 1 && step.kind != PostingStep::Kind::kQueueAppend)) {
      return std::nullopt;
    }
    step.done = done == 1;
    step.file_name = in.Text();
    step.offset = static_cast<int64_t>(in.Unsigned(8));
    step.bytes = in.Text();
    uint64_t fields = in.Unsigned(4);
    for (uint64_t f = 0; f < fields && in.ok(); ++f) {
      FieldChange field;
      field.offset = static_cast<int64_t>(in.Unsigned(8));
      field.before = in.Text();
      field.after = in.Text();
      if (field.before.size() != field.after.size() || field.offset < 0) return std::nullopt;
      step.fields.push_back(std::move(field));
    }
    step.check_text = in.Text();
    if (!in.ok() || !IsDataFileName(step.file_name) || step.offset < 0) return std::nullopt;
    posting.steps.push_back(std::move(step));
  }
  if (!in.ok() || !in.Literal(kTrailer) || !in.AtEnd()) return std::nullopt;
  return posting;
}

LeftToCheck CarryOutPosting(const std::string& data_dir, const Posting& posting) {
  platform::ReplaceFile(data_dir + kPostingFileName, EncodePosting(posting));
  return CarryOutSteps(data_dir, posting);
}

PostingReplay ReplayPostingFile(const std::string& data_dir) {
  PostingReplay replay;
  const std::string name = data_dir + kPostingFileName;
  if (!platform::FileExists(name)) return replay;
  replay.found = true;
  std::optional<Posting> posting = DecodePosting(platform::ReadWholeFile(name));
  if (!posting || !FitsTheFiles(data_dir, *posting)) {
    replay.refused = true;
    platform::RenameFile(name, data_dir + kBadPostingFileName);
    return replay;
  }
  replay.left_to_check = CarryOutSteps(data_dir, std::move(*posting));
  return replay;
}

}  // namespace billing

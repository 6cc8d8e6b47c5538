/*
 * Stores a posting, an ordered list of file changes, in a self-checking file and reads it back.
 * The Posting methods append steps of four kinds: record writes, pending-queue appends, a delete
 * and node money-field edits. EncodePosting frames them with a magic, a count, a trailer and a
 * CRC-32. DecodePosting accepts a file only if its size, CRC and framing check out and every step
 * passes IsMoneyStep. PostingFitsTheFiles replays the steps against the current file lengths in
 * the data directory, and CheckPostingFile combines both checks into a verdict.
 */
#include "common/records/posting_file_layout.h"

#include <algorithm>
#include <limits>
#include <map>

#include "common/records/bank_record.h"
#include "common/records/node_record.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"

namespace common {

namespace {

// File layout (integers little-endian):
//   "TALLPOST" magic, u32 step count, the steps, "END" trailer, u32 CRC-32 of all bytes before.
//   step: u8 kind, u8 queue mark, text file name, i64 offset, text bytes, u32 field count and per
//         field i64 offset, text before, text after; text check text.
//   text: u32 length, then the bytes.
constexpr std::string_view kMagic = "TALLPOST";
// The trailer sits after the last step and before the CRC, so a step count that is too low or too
// high fails at this literal.
constexpr std::string_view kTrailer = "END";
constexpr int kCrcSize = 4;

// Writes the low `width` bytes of `value`, least significant first, and drops higher bits. 0x1234
// at width 4 becomes 34 12 00 00.
void PutUnsigned(std::string& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    out.push_back(static_cast<char>(value & 0xFF));
    value >>= 8;
  }
}

// A text is a 4-byte length followed by the raw bytes, so it may hold any byte value, NUL
// included.
void PutText(std::string& out, std::string_view text) {
  PutUnsigned(out, text.size(), 4);
  out.append(text);
}

// Reads forward through a byte view. Once any read runs short, ok_ stays false and later reads
// return 0 or an empty text. A caller can therefore check ok() once after a group of reads.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return position_ == bytes_.size(); }

  // Builds the value from the highest byte down, which reverses PutUnsigned. Bytes 34 12 at width
  // 2 give 0x1234.
  uint64_t Unsigned(int width) {
    if (!Has(static_cast<size_t>(width))) return 0;
    uint64_t value = 0;
    for (int i = width; i-- > 0;) {
      value = (value << 8) | static_cast<uint8_t>(bytes_[position_ + static_cast<size_t>(i)]);
    }
    position_ += static_cast<size_t>(width);
    return value;
  }

  // If the length read already failed, ok_ is false and Has refuses, so the result is empty.
  std::string Text() {
    uint64_t length = Unsigned(4);
    if (!Has(length)) return {};
    std::string text(bytes_.substr(position_, length));
    position_ += length;
    return text;
  }

  // A mismatch clears ok_ as well as returning false, so a later ok() check also sees it.
  bool Literal(std::string_view literal) {
    if (!Has(literal.size()) || bytes_.substr(position_, literal.size()) != literal) {
      ok_ = false;
      return false;
    }
    position_ += literal.size();
    return true;
  }

 private:
  // Compares `count` with the bytes left rather than adding it to position_. A huge length from a
  // damaged file cannot overflow, and position_ never passes the end.
  bool Has(uint64_t count) {
    if (ok_ && count <= bytes_.size() - position_) return true;
    ok_ = false;
    return false;
  }

  std::string_view bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

// A NetKey as the programs write it into a per-net name: upper-case hexadecimal, at most the 8
// digits of a 32-bit key.
bool IsNetKey(std::string_view text) {
  // Lower-case hex digits are refused, as is an empty key.
  if (text.empty() || text.size() > 8) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// prefix + NetKey + extension.
bool IsPerNetName(std::string_view name, std::string_view prefix, std::string_view extension) {
  // The name must be strictly longer than prefix and extension together, which leaves a non-empty
  // key between them. For example, "N1A2B.NOD" with prefix "N" and extension ".NOD" leaves "1A2B".
  if (name.size() <= prefix.size() + extension.size() || !name.starts_with(prefix) ||
      !name.ends_with(extension)) {
    return false;
  }
  return IsNetKey(name.substr(prefix.size(), name.size() - prefix.size() - extension.size()));
}

// The record size of a file a write step may name, or 0 for any other name.
int64_t WrittenRecordSize(std::string_view name) {
  // The ".TNX" name has an empty prefix, so it is just the key and the extension.
  if (name == kDepositFileName) return kDepositRecordSize;
  if (name == billing::kBankFileName) return billing::kBankRecordSize;
  if (IsPerNetName(name, "", ".TNX")) return kAdjustmentNoteSize;
  return 0;
}

// The offset and the width of the new bytes must both match one listed money field exactly.
// DecodePosting has already made `before` the same length as `after`.
bool IsNodeMoneyField(const FieldChange& field) {
  return std::any_of(kNodeMoneyFields.begin(), kNodeMoneyFields.end(), [&](NodeMoneyField money) {
    return field.offset == money.offset && static_cast<int64_t>(field.after.size()) == money.width;
  });
}

// What a money step makes of its kind, and nothing else (see DecodePosting).
bool IsMoneyStep(const PostingStep& step) {
  // A negative offset, for example from a u64 that went past the int64 range when decoded, is
  // refused for every kind.
  if (step.offset < 0) return false;
  // Only a queue append may carry a mark other than kStarted.
  if (step.kind != PostingStep::Kind::kQueueAppend &&
      step.queue_mark != PostingStep::QueueMark::kStarted) {
    return false;
  }
  // Field changes belong only to node-field steps.
  if (step.kind != PostingStep::Kind::kNodeFields && !step.fields.empty()) return false;
  const int64_t size = static_cast<int64_t>(step.bytes.size());
  switch (step.kind) {
    case PostingStep::Kind::kWrite: {
      const int64_t record_size = WrittenRecordSize(step.file_name);
      // The bytes must be a whole number of records at a record boundary. With a record size of
      // 100, 200 bytes at offset 300 pass, but 150 bytes, or any bytes at offset 50, fail.
      return record_size > 0 && size > 0 && size % record_size == 0 &&
             step.offset % record_size == 0;
    }
    case PostingStep::Kind::kQueueAppend:
      return IsPendingQueueName(step.file_name) && size > 0;
    case PostingStep::Kind::kDelete:
      return step.file_name == kDepositFileName && step.offset == 0 && size == 0;
    case PostingStep::Kind::kNodeFields:
      // The step names a whole 4096-byte record: offset 8192 passes and 4000 fails. Its changes
      // travel in `fields`, not in `bytes`.
      return IsPerNetName(step.file_name, "N", ".NOD") && size == 0 &&
             step.offset % kNodeRecordSize == 0 &&
             std::all_of(step.fields.begin(), step.fields.end(), IsNodeMoneyField);
  }
  return false;
}

}  // namespace

// Steps run in the order they are added. The queue mark keeps PostingStep's default.
void Posting::Write(std::string file_name, int64_t offset, std::string bytes) {
  PostingStep step;
  step.kind = PostingStep::Kind::kWrite;
  step.file_name = std::move(file_name);
  step.offset = offset;
  step.bytes = std::move(bytes);
  steps.push_back(std::move(step));
}

// The step starts as not started. PostingFitsTheFiles then counts its bytes at the queue's end,
// whatever `offset` says.
void Posting::QueueAppend(std::string file_name, int64_t offset, std::string bytes,
                          std::string check_text) {
  PostingStep step;
  step.kind = PostingStep::Kind::kQueueAppend;
  step.queue_mark = PostingStep::QueueMark::kNotStarted;
  step.file_name = std::move(file_name);
  step.offset = offset;
  step.bytes = std::move(bytes);
  step.check_text = std::move(check_text);
  steps.push_back(std::move(step));
}

// Only the name is set. IsMoneyStep accepts a delete only for the deposit file, with offset 0 and
// no bytes.
void Posting::Delete(std::string file_name) {
  PostingStep step;
  step.kind = PostingStep::Kind::kDelete;
  step.file_name = std::move(file_name);
  steps.push_back(std::move(step));
}

// Each FieldChange is relative to the record at `offset` and carries the bytes before and after.
void Posting::NodeFields(std::string file_name, int64_t offset, std::vector<FieldChange> fields,
                         std::string check_text) {
  PostingStep step;
  step.kind = PostingStep::Kind::kNodeFields;
  step.file_name = std::move(file_name);
  step.offset = offset;
  step.fields = std::move(fields);
  step.check_text = std::move(check_text);
  steps.push_back(std::move(step));
}

// Table-driven CRC-32 in its reflected form: start at all ones, process one byte per table lookup,
// invert at the end. The constexpr lambda builds the 256-entry table once.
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
    PutUnsigned(out, static_cast<uint8_t>(step.queue_mark), 1);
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
  // The CRC covers every byte from the magic through the trailer. It is appended little-endian as
  // the last 4 bytes.
  PutUnsigned(out, Crc32(out), kCrcSize);
  return out;
}

std::optional<Posting> DecodePosting(std::string_view bytes) {
  // Size is checked first. A file shorter than 4 bytes has no CRC, and one over the limit is not
  // examined.
  if (bytes.size() < size_t{kCrcSize} ||
      bytes.size() > static_cast<uint64_t>(kMostPostingFileBytes)) {
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - size_t{kCrcSize});
  Reader crc(bytes.substr(body.size()));
  // The CRC is verified before any parsing, so damaged bytes are never interpreted as steps.
  if (crc.Unsigned(kCrcSize) != Crc32(body)) return std::nullopt;

  Reader in(body);
  if (!in.Literal(kMagic)) return std::nullopt;
  uint64_t count = in.Unsigned(4);
  Posting posting;
  // The count comes from the file, so nothing is reserved from it. The loop also stops as soon as
  // a read runs short.
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    PostingStep step;
    uint64_t kind = in.Unsigned(1);
    // Only kind bytes 1 to 4 and mark bytes 0 to 2 are cast to the enums. Any other byte refuses
    // the whole file.
    if (kind < 1 || kind > 4) return std::nullopt;
    step.kind = static_cast<PostingStep::Kind>(kind);
    uint64_t mark = in.Unsigned(1);
    if (mark > 2) return std::nullopt;
    step.queue_mark = static_cast<PostingStep::QueueMark>(mark);
    step.file_name = in.Text();
    step.offset = static_cast<int64_t>(in.Unsigned(8));
    step.bytes = in.Text();
    uint64_t fields = in.Unsigned(4);
    for (uint64_t f = 0; f < fields && in.ok(); ++f) {
      FieldChange field;
      field.offset = static_cast<int64_t>(in.Unsigned(8));
      field.before = in.Text();
      field.after = in.Text();
      // A field's before and after texts must have the same length, because the change replaces
      // bytes in place.
      if (field.before.size() != field.after.size()) return std::nullopt;
      step.fields.push_back(std::move(field));
    }
    step.check_text = in.Text();
    // Each step is validated only after it has been read whole, and one bad step refuses the
    // posting.
    if (!in.ok() || !IsMoneyStep(step)) return std::nullopt;
    posting.steps.push_back(std::move(step));
  }
  // The trailer must follow the last step and end the body exactly, so extra bytes before the CRC
  // are refused.
  if (!in.ok() || !in.Literal(kTrailer) || !in.AtEnd()) return std::nullopt;
  return posting;
}

bool PostingFitsTheFiles(const std::string& data_dir, const Posting& posting) {
  // Offsets and lengths are compared without a sum that could overflow.
  std::map<std::string, int64_t> lengths;
  // Replays the steps in order over a map from each file name to its expected length. A file's
  // length is read from disk on first use and then updated by each step, so later steps are
  // checked against the effect of earlier ones.
  for (const PostingStep& step : posting.steps) {
    auto [at, added] = lengths.try_emplace(step.file_name, 0);
    int64_t& length = at->second;
    if (added) {
      const std::string path = data_dir + step.file_name;
      length = platform::FileLength(path);
      // A path that reports a length of zero or more but does not exist as a file is refused. A
      // negative length counts as an empty file.
      if (length >= 0 && !platform::FileExists(path)) return false;
      length = std::max<int64_t>(length, 0);
    }
    const int64_t size = static_cast<int64_t>(step.bytes.size());
    switch (step.kind) {
      case PostingStep::Kind::kWrite:
        // A write may not leave a gap. With a length of 100, a write at 100 extends the file, but
        // a write at 101 is refused.
        if (step.offset > length || size > std::numeric_limits<int64_t>::max() - step.offset) {
          return false;
        }
        length = std::max(length, step.offset + size);
        break;
      case PostingStep::Kind::kQueueAppend:
        if (size > std::numeric_limits<int64_t>::max() - step.offset) return false;
        // A queue that still holds bytes was not taken away: the entry's place lies within it.
        if (step.offset > length && length > 0) return false;
        // A not-started append lands wherever the queue then ends. A started one extends the file
        // only if its offset lies within the current length. When the queue is empty, its length
        // stays as it is.
        if (step.queue_mark == PostingStep::QueueMark::kNotStarted) {
          length += size;  // at the queue's end, wherever that is then
        } else if (step.offset <= length) {
          length = std::max(length, step.offset + size);
        }
        break;
      case PostingStep::Kind::kDelete:
        // Later steps on the same name see an empty file.
        length = 0;
        break;
      case PostingStep::Kind::kNodeFields:
        for (const FieldChange& field : step.fields) {
          const int64_t width = static_cast<int64_t>(field.after.size());
          // Every changed field must lie inside the file. With a length of 8192, a step at 4096
          // with a field at 169 of width 4 passes, because 4096 <= 8192, 169 <= 4096 and 4 <=
          // 3927.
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

// With no posting file, the check is returned as default-constructed. Otherwise it is refused
// unless the file decodes and fits the data files, in which case it waits.
PostingFileCheck CheckPostingFile(const std::string& data_dir) {
  PostingFileCheck check;
  const std::string name = data_dir + kPostingFileName;
  if (!platform::FileExists(name)) return check;
  check.verdict = PostingFileCheck::Verdict::kRefused;
  // The length is checked before reading, so an oversized file is never loaded.
  if (platform::FileLength(name) > kMostPostingFileBytes) return check;
  check.posting = DecodePosting(platform::ReadWholeFile(name));
  if (check.posting && PostingFitsTheFiles(data_dir, *check.posting)) {
    check.verdict = PostingFileCheck::Verdict::kWaits;
  }
  return check;
}

// A pending queue is named "N", then a NetKey, then ".NPD". An example is "N1A2B.NPD".
bool IsPendingQueueName(std::string_view name) { return IsPerNetName(name, "N", ".NPD"); }

}  // namespace common

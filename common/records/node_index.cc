/*
 * Keeps each net's node records in a fixed-size record file (.NOD) beside an index (.IDX) of
 * 16-bit little-endian record numbers. The index holds a fixed slot area with one word per node
 * that has a slot, then one word per point in the order the points were added. NodeDatabase opens
 * both files, rebuilds the index from the records when it is shorter than the slot area, and
 * answers lookups through SlotRecord for nodes and a linear FindPoint scan for points. Reads go
 * through a window of records held in memory: the whole file with Reads::kFromMemory, otherwise
 * only records appended while HoldWrites is in effect. Flush writes those held records and any
 * deferred index changes to disk, and RecordKeyCache lets repeated point searches skip records
 * whose stored key is known not to match.
 */
#include "common/records/node_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/failure.h"
#include "platform/files/file_limits.h"

namespace common {

namespace {

// Each index word is an int16 record number, counted from 1, with 0 for none; it is also the index
// file's record size.
constexpr int64_t kIndexWordSize = 2;
// 64 records (256 KB) per read when a whole node file is walked.
constexpr int64_t kRecordsPerBlock = 64;
// Records held for one write while an operation holds its writes (see NodeDatabase::HoldWrites):
// a megabyte of records is as good as any more for the writes.
constexpr size_t kHeldRecordBytes = 256 * kNodeRecordSize;

// data_dir is joined with no separator, so it must already end with one; the three file names of a
// net differ only by extension.
std::string NetFileName(std::string_view data_dir, const ZoneNet& net, std::string_view extension) {
  return std::string(data_dir) + "N" + NetFileKey(net) + std::string(extension);
}

}  // namespace

std::string NodeFileName(std::string_view data_dir, const ZoneNet& net) {
  return NetFileName(data_dir, net, ".NOD");
}

std::string NodeIndexFileName(std::string_view data_dir, const ZoneNet& net) {
  return NetFileName(data_dir, net, ".IDX");
}

std::string ReferenceListFileName(std::string_view data_dir, const ZoneNet& net) {
  return NetFileName(data_dir, net, ".REF");
}

// Turns a stored word into a record number, or 0 when it names no existing record. Example: with
// 10 records, 7 gives 7, while 11, 0 and -3 all give 0.
int64_t IndexWordRecord(int16_t word, int64_t record_count) {
  return word > 0 && word <= record_count ? word : 0;
}

void CheckNodeFileSizes(const platform::RecordFile& node_file, const platform::RecordFile& index) {
  platform::CheckFileSize(node_file.host_path(), node_file.length_bytes(), kMostNodeFileBytes);
  platform::CheckFileSize(index.host_path(), index.length_bytes(), kMostNodeIndexBytes);
}

namespace {

// Throws rather than rounding down, since a length that is not a multiple of the record size
// leaves no usable record count.
int64_t WholeNodeRecordCount(const platform::RecordFile& node_file) {
  const int64_t length = node_file.length_bytes();
  if (length % kNodeRecordSize != 0) {
    platform::ThrowUnusableFile(
        platform::kBadRecordNumber, node_file.host_path(),
        std::to_string(length) + " bytes, not whole records of " + std::to_string(kNodeRecordSize));
  }
  return length / kNodeRecordSize;
}

// Passes 0 (an empty word) through as 0, returns any word that names an existing record, and
// throws for anything else, so a damaged index stops the caller instead of pointing at a wrong
// record.
int64_t NamedNodeRecord(int16_t word, int64_t record_count, const platform::RecordFile& node_file) {
  if (word == 0 || IndexWordRecord(word, record_count) != 0) return word;
  platform::ThrowUnusableFile(
      platform::kBadRecordNumber, node_file.host_path(),
      "the index names record " + std::to_string(word) + " of " + std::to_string(record_count));
}

}  // namespace

// Returns one entry per whole word of the index, in file order, zeros included; a trailing odd
// byte is ignored. Sizes are checked first so that an oversized index is never read into memory.
std::vector<int64_t> IndexedRecordNumbers(const platform::RecordFile& node_file,
                                          const platform::RecordFile& index) {
  CheckNodeFileSizes(node_file, index);
  const int64_t record_count = WholeNodeRecordCount(node_file);
  // The index is small (20,000 bytes plus two per point) and is read in one piece.
  std::vector<uint8_t> words(static_cast<size_t>(index.length_bytes() / 2 * 2));
  if (!words.empty()) index.ReadBytes(0, words);
  std::vector<int64_t> records;
  records.reserve(words.size() / 2);
  for (size_t offset = 0; offset < words.size(); offset += 2) {
    records.push_back(NamedNodeRecord(GetInt16(words, offset), record_count, node_file));
  }
  return records;
}

void ForEachNodeRecord(const platform::RecordFile& node_file,
                       const std::function<void(int64_t, std::span<uint8_t>)>& visit) {
  node_file.ForEachRecord(kRecordsPerBlock, visit);
}

// The slot area starts all zeros, and point words are appended after it.
IndexBuilder::IndexBuilder() : words_(kNodeSlotCount, 0) {}

// Never-written records (zone 0) and deleted ones (flag -1) get no word, and a node without a slot
// is dropped. When two records share a node's slot, the later Add wins. Record numbers above
// kHighestRecordNumber would not fit in a word, so they throw.
void IndexBuilder::Add(int64_t record_number, const NodeAddress& address, int16_t deleted_flag) {
  if (address.zone == 0 || deleted_flag == -1) return;
  if (record_number > kHighestRecordNumber) {
    throw platform::Failure(platform::kOverflow, "node file beyond the records an index names");
  }
  const auto word = static_cast<int16_t>(record_number);
  if (address.point != 0) {
    words_.push_back(word);
  } else if (HasNodeSlot(address.node)) {
    words_[static_cast<size_t>(NodeSlotWordNumber(address.node) - 1)] = word;
  }
}

// The index is written little-endian whatever the host's byte order.
std::string IndexBuilder::FileBytes() const {
  std::string bytes(words_.size() * kIndexWordSize, '\0');
  if constexpr (std::endian::native == std::endian::little) {
    // The words are already in the file's byte order.
    std::memcpy(bytes.data(), words_.data(), bytes.size());
  } else {
    auto out = std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    for (size_t i = 0; i < words_.size(); ++i) PutInt16(out, i * kIndexWordSize, words_[i]);
  }
  return bytes;
}

// A cache serves one node file at a time: binding to another path forgets every key, so keys from
// one net never answer for another.
void RecordKeyCache::Bind(const std::string& node_file_path) {
  if (node_file_path == node_file_path_) return;
  node_file_path_ = node_file_path;
  keys_.clear();
}

// record_number counts from 1; 0 wraps to a huge index and, like any number past the cache's end,
// finds nothing.
const RecordKeyCache::Key* RecordKeyCache::Find(int64_t record_number) const {
  auto i = static_cast<size_t>(record_number - 1);
  return i < keys_.size() && keys_[i].known ? &keys_[i] : nullptr;
}

void RecordKeyCache::Remember(int64_t record_number, const NodeAddress& address,
                              int16_t deleted_flag) {
  auto i = static_cast<size_t>(record_number - 1);
  if (i >= keys_.size()) keys_.resize(i + 1);
  keys_[i] = Key{address, deleted_flag, true};
}

NodeDatabase::NodeDatabase(std::string_view data_dir, const ZoneNet& net)
    : NodeDatabase(platform::RecordFile(NodeFileName(data_dir, net), kNodeRecordSize),
                   platform::RecordFile(NodeIndexFileName(data_dir, net), kIndexWordSize),
                   Reads::kFromFile) {}

// Window rule: records memory_first_ through MemoryEnd() - 1 live in records_. With kFromFile the
// window starts empty just past the file's end, so only records appended while writes are held
// land there; with kFromMemory it starts at record 1 and holds the whole file.
NodeDatabase::NodeDatabase(platform::RecordFile node_file, platform::RecordFile index, Reads reads)
    : node_file_(std::move(node_file)), index_(std::move(index)), reads_(reads) {
  // Before anything is read: the whole index, and with kFromMemory the whole node file, would be.
  CheckNodeFileSizes(node_file_, index_);
  record_count_ = node_file_.RecordCount();
  file_record_count_ = record_count_;
  memory_first_ = record_count_ + 1;
  if (reads_ == Reads::kFromMemory) {
    memory_first_ = 1;
    // Room for the records an operation holds back (HoldWrites) from the start: growing later
    // would copy the whole net's records once more.
    records_.reserve(static_cast<size_t>(record_count_ * kNodeRecordSize) + kHeldRecordBytes);
    records_.resize(static_cast<size_t>(record_count_ * kNodeRecordSize));
    node_file_.ReadBytes(0, records_);
  }
  index_length_ = index_.length_bytes();
  if (index_length_ < kNodeSlotBytes) {
    // Written over the short file in place, without a flush: the index is made from the node
    // file, and a crash that leaves it short only makes the next open make it again. A new net's
    // files are created this way by the hundred when a whole network is compiled.
    if (record_count_ == 0) {
      index_words_.assign(static_cast<size_t>(kNodeSlotBytes), 0);
    } else {
      IndexBuilder builder;
      ForEachRecord([&builder](int64_t record_number, std::span<const uint8_t> bytes) {
        builder.Add(record_number, GetNodeAddress(bytes, kNodeAddressOffset),
                    GetInt16(bytes, kDeletedFlagOffset));
      });
      const std::string bytes = builder.FileBytes();
      index_words_.assign(bytes.begin(), bytes.end());
    }
    index_.WriteBytes(0, index_words_);
    index_length_ = static_cast<int64_t>(index_words_.size());
    index_made_at_open_ = true;
  } else {
    index_words_.resize(static_cast<size_t>(index_length_));
    index_.ReadBytes(0, index_words_);
  }
  // A trailing odd byte is no word; the next point written goes over it.
  point_words_ = (static_cast<int64_t>(index_words_.size()) - kNodeSlotBytes) / kIndexWordSize;
  // Example: an index of kNodeSlotBytes + 5 bytes gives 2 point words, and the in-memory copy is
  // cut to kNodeSlotBytes + 4.
  index_words_.resize(static_cast<size_t>(kNodeSlotBytes + point_words_ * kIndexWordSize));
}

// Record numbers past kHighestRecordNumber cannot be stored in an index word, so the file counts
// as full there.
int64_t NodeDatabase::NextRecordNumber() const {
  if (record_count_ + 1 > kHighestRecordNumber) {
    throw platform::Failure(platform::kOverflow, "node file full: " + node_file_.host_path());
  }
  return record_count_ + 1;
}

// Slot word numbers count from 1, hence the -1; a slot naming no existing record reads as 0.
int64_t NodeDatabase::SlotRecord(int node_number) const {
  const auto offset = static_cast<size_t>((NodeSlotWordNumber(node_number) - 1) * kIndexWordSize);
  return IndexWordRecord(GetInt16(index_words_, offset), record_count_);
}

// While writes are held, only the in-memory index changes and Flush writes it whole later.
// Otherwise the two bytes go to the file at once, and index_length_ grows when the word lies past
// the old end.
void NodeDatabase::WriteIndexWord(size_t offset, int64_t record_number) {
  PutInt16(index_words_, offset, static_cast<int16_t>(record_number));
  if (holding_) {
    index_changed_ = true;
    return;
  }
  index_.WriteBytes(static_cast<int64_t>(offset),
                    std::span<const uint8_t>(index_words_).subspan(offset, kIndexWordSize));
  index_length_ = std::max(index_length_, static_cast<int64_t>(offset + kIndexWordSize));
}

void NodeDatabase::SetSlot(int node_number, int64_t record_number) {
  WriteIndexWord(static_cast<size_t>((NodeSlotWordNumber(node_number) - 1) * kIndexWordSize),
                 record_number);
}

// Example: kFromFile with 10 records on disk and 3 held gives memory_first_ 11 and MemoryEnd 14.
int64_t NodeDatabase::MemoryEnd() const {
  return memory_first_ + static_cast<int64_t>(records_.size()) / kNodeRecordSize;
}

// Returns null outside the window, and callers then read the file instead.
const uint8_t* NodeDatabase::InMemory(int64_t record_number) const {
  if (record_number < memory_first_ || record_number >= MemoryEnd()) return nullptr;
  return records_.data() + static_cast<size_t>((record_number - memory_first_) * kNodeRecordSize);
}

uint8_t* NodeDatabase::InMemory(int64_t record_number) {
  return const_cast<uint8_t*>(std::as_const(*this).InMemory(record_number));
}

// offset is measured within the record. The memory copy is preferred because a held-back record is
// not on disk yet.
void NodeDatabase::ReadRecordBytes(int64_t record_number, size_t offset,
                                   std::span<uint8_t> out) const {
  if (const uint8_t* held = InMemory(record_number)) {
    std::copy_n(held + offset, out.size(), out.begin());
    return;
  }
  node_file_.ReadBytes((record_number - 1) * kNodeRecordSize + static_cast<int64_t>(offset), out);
}

NodeAddress NodeDatabase::ReadAddress(int64_t record_number) const {
  std::array<uint8_t, 8> bytes{};
  ReadRecordBytes(record_number, kNodeAddressOffset, bytes);
  return GetNodeAddress(bytes, 0);
}

int16_t NodeDatabase::ReadDeletedFlag(int64_t record_number) const {
  std::array<uint8_t, 2> bytes{};
  ReadRecordBytes(record_number, kDeletedFlagOffset, bytes);
  return GetInt16(bytes, 0);
}

// Scans every point word in order and returns the first match that is not deleted, or 0. Without a
// cache it reads each named record's key. With a cache it skips, without a read, records known to
// hold another address or a deleted flag.
int64_t NodeDatabase::FindPoint(const NodeAddress& address, RecordKeyCache* keys) const {
  if (point_words_ == 0) return 0;
  if (keys != nullptr) keys->Bind(node_file_.host_path());
  for (size_t offset = static_cast<size_t>(kNodeSlotBytes); offset < index_words_.size();
       offset += kIndexWordSize) {
    const int64_t record_number = IndexWordRecord(GetInt16(index_words_, offset), record_count_);
    if (record_number == 0) continue;
    if (keys == nullptr) {
      if (ReadAddress(record_number) == address && ReadDeletedFlag(record_number) != -1) {
        return record_number;
      }
      continue;
    }
    const RecordKeyCache::Key* known = keys->Find(record_number);
    if (known != nullptr && (known->address != address || known->deleted_flag == -1)) continue;
    // A candidate, or a record not seen yet: its key comes from the file, also when the cache
    // knew it, in case someone wrote the record since without telling the cache.
    const NodeAddress stored = ReadAddress(record_number);
    const int16_t deleted_flag = ReadDeletedFlag(record_number);
    keys->Remember(record_number, stored, deleted_flag);
    if (stored == address && deleted_flag != -1) return record_number;
  }
  return 0;
}

// Visits every point word that names an existing record, deleted ones included, with the key as
// stored.
void NodeDatabase::ForEachPointKey(
    const std::function<void(int64_t, const NodeAddress&, int16_t)>& visit) const {
  for (size_t offset = static_cast<size_t>(kNodeSlotBytes); offset < index_words_.size();
       offset += kIndexWordSize) {
    const int64_t record_number = IndexWordRecord(GetInt16(index_words_, offset), record_count_);
    if (record_number != 0) {
      visit(record_number, ReadAddress(record_number), ReadDeletedFlag(record_number));
    }
  }
}

// Grows the point area by one word at its end; WriteIndexWord decides whether the word reaches the
// file now or at Flush.
void NodeDatabase::AppendPointWord(int64_t record_number) {
  index_words_.resize(index_words_.size() + kIndexWordSize);
  ++point_words_;
  WriteIndexWord(index_words_.size() - kIndexWordSize, record_number);
}

void NodeDatabase::ReadRecord(int64_t record_number, NodeRecord& record) const {
  if (const uint8_t* held = InMemory(record_number)) {
    record = DecodeNodeRecord(std::span<const uint8_t>(held, kNodeRecordSize));
    return;
  }
  std::vector<uint8_t> bytes(kNodeRecordSize);
  node_file_.ReadRecord(record_number, bytes);
  record = DecodeNodeRecord(bytes);
}

// buffer is used only when the record is not in memory. Otherwise the result views the held copy,
// which a later write or Flush can change or move, so the caller should use it before either.
std::span<const uint8_t> NodeDatabase::RecordBytes(int64_t record_number,
                                                   std::span<uint8_t> buffer) const {
  if (const uint8_t* held = InMemory(record_number)) return {held, kNodeRecordSize};
  node_file_.ReadRecord(record_number, buffer);
  return buffer.first(kNodeRecordSize);
}

void NodeDatabase::WriteRecord(int64_t record_number, const NodeRecord& record,
                               RecordKeyCache* keys) {
  std::array<uint8_t, kNodeRecordSize> bytes;
  EncodeNodeRecord(record, bytes);
  WriteRecordBytes(record_number, bytes, keys);
}

// Only the first kNodeRecordSize bytes are written. A write is held back when writes are held and
// the record lies past the file's end, provided it is already held or is the next one to append.
// Any other write goes straight to the file, and one past the file's end moves that end (and, with
// kFromFile, the window's start).
void NodeDatabase::WriteRecordBytes(int64_t record_number, std::span<const uint8_t> bytes,
                                    RecordKeyCache* keys) {
  bytes = bytes.first(kNodeRecordSize);
  const bool held_back =
      holding_ && record_number > file_record_count_ && record_number <= MemoryEnd();
  if (!held_back) {
    node_file_.WriteRecord(record_number, bytes);
    if (record_number > file_record_count_) {
      file_record_count_ = record_number;
      if (reads_ == Reads::kFromFile) memory_first_ = file_record_count_ + 1;
    }
  }
  // Keeps the memory copy in step: it is overwritten when in the window, or appended when it is
  // the window's next record and the window may grow. Example: kFromFile, 10 records, holding:
  // writing 11 is appended, MemoryEnd becomes 12, and the file stays 10 records long.
  if (uint8_t* copy = InMemory(record_number)) {
    std::copy(bytes.begin(), bytes.end(), copy);
  } else if (record_number == MemoryEnd() && (held_back || reads_ == Reads::kFromMemory)) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
  }
  // record_count_ includes held records, so NextRecordNumber continues after them.
  record_count_ = std::max(record_count_, record_number);
  // The cache learns the key just written, so a later FindPoint does not act on a stale one.
  if (keys != nullptr) {
    keys->Bind(node_file_.host_path());
    keys->Remember(record_number, GetNodeAddress(bytes, kNodeAddressOffset),
                   GetInt16(bytes, kDeletedFlagOffset));
  }
}

// offset and bytes must lie within one record; the memory copy changes first when the record is in
// the window.
void NodeDatabase::WriteRecordField(int64_t record_number, size_t offset,
                                    std::span<const uint8_t> bytes) {
  uint8_t* copy = InMemory(record_number);
  if (copy != nullptr) std::copy(bytes.begin(), bytes.end(), copy + offset);
  // A record held back reaches the file whole, with the field, when it is flushed.
  if (copy == nullptr || record_number <= file_record_count_) {
    node_file_.WriteBytes((record_number - 1) * kNodeRecordSize + static_cast<int64_t>(offset),
                          bytes);
  }
}

// Writes bytes as the whole index and truncates a longer old file, unless the bytes equal the
// current index. This write is not deferred while writes are held, and it clears any pending index
// change, since the file now matches memory.
void NodeDatabase::ReplaceIndex(std::span<const uint8_t> bytes) {
  if (index_length_ == static_cast<int64_t>(bytes.size()) &&
      std::equal(bytes.begin(), bytes.end(), index_words_.begin(), index_words_.end())) {
    return;
  }
  index_.WriteBytes(0, bytes);
  if (index_length_ > static_cast<int64_t>(bytes.size())) {
    index_.Truncate(static_cast<int64_t>(bytes.size()));
  }
  index_words_.assign(bytes.begin(), bytes.end());
  index_length_ = static_cast<int64_t>(bytes.size());
  point_words_ = (index_length_ - kNodeSlotBytes) / kIndexWordSize;
  index_words_.resize(static_cast<size_t>(kNodeSlotBytes + point_words_ * kIndexWordSize));
  index_changed_ = false;
}

// Both modes visit only records 1 through file_record_count_, so records held back past the file's
// end are skipped. With kFromFile the bytes come from disk, with kFromMemory from the held copy.
void NodeDatabase::ForEachRecord(
    const std::function<void(int64_t, std::span<const uint8_t>)>& visit) const {
  if (reads_ == Reads::kFromFile) {
    ForEachNodeRecord(node_file_, [&visit](int64_t record_number, std::span<uint8_t> bytes) {
      visit(record_number, bytes);
    });
    return;
  }
  for (int64_t record_number = 1; record_number <= file_record_count_; ++record_number) {
    visit(record_number, std::span<const uint8_t>(InMemory(record_number), kNodeRecordSize));
  }
}

// From here on, appended records and index word changes stay in memory until Flush. The extra
// reserve keeps the next kHeldRecordBytes of appends from reallocating.
void NodeDatabase::HoldWrites() {
  holding_ = true;
  records_.reserve(records_.size() + kHeldRecordBytes);
}

// Becomes true once 256 records (kHeldRecordBytes) wait past the file's end.
bool NodeDatabase::FlushDue() const {
  return (record_count_ - file_record_count_) * kNodeRecordSize >=
         static_cast<int64_t>(kHeldRecordBytes);
}

// True when every whole word, slot or point, is 0 or names a record from 1 to record_count_; a
// single negative or too-large word makes it false.
bool NodeDatabase::IndexIsSound() const {
  for (size_t offset = 0; offset + kIndexWordSize <= index_words_.size();
       offset += kIndexWordSize) {
    const int16_t word = GetInt16(index_words_, offset);
    if (word != 0 && IndexWordRecord(word, record_count_) == 0) return false;
  }
  return true;
}

// Checks that the current index says at least what a rebuild says. Each nonzero slot word must
// match exactly, and each point record of the rebuild must appear somewhere in the current point
// area, in any order. Point words the current index has beyond those do not affect the result.
bool NodeDatabase::IndexNamesEveryRecord(const IndexBuilder& rebuilt) const {
  const std::vector<int16_t>& words = rebuilt.words();
  std::vector<bool> in_point_area(static_cast<size_t>(record_count_) + 1, false);
  for (size_t offset = static_cast<size_t>(kNodeSlotBytes); offset < index_words_.size();
       offset += kIndexWordSize) {
    const int64_t record_number = IndexWordRecord(GetInt16(index_words_, offset), record_count_);
    // Words naming no existing record all mark entry 0, which no nonzero rebuilt word ever checks.
    in_point_area[static_cast<size_t>(record_number)] = true;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == 0) continue;
    const bool named = i < static_cast<size_t>(kNodeSlotCount)
                           ? GetInt16(index_words_, i * kIndexWordSize) == words[i]
                           : IndexWordRecord(words[i], record_count_) != 0 &&
                                 in_point_area[static_cast<size_t>(words[i])];
    if (!named) return false;
  }
  return true;
}

// Held records go out in one write at the file's end. Example: kFromFile with 10 on disk and 3
// held has memory_first_ 11, so from is 0 and all of records_ lands at byte 10 * kNodeRecordSize;
// with kFromMemory, from skips the 10 records already on disk.
void NodeDatabase::Flush() {
  if (record_count_ > file_record_count_) {
    const auto from =
        static_cast<size_t>((file_record_count_ + 1 - memory_first_) * kNodeRecordSize);
    const std::span<const uint8_t> held = std::span<const uint8_t>(records_).subspan(from);
    node_file_.WriteBytes(file_record_count_ * kNodeRecordSize, held);
    // An operation that holds its writes adds records by the thousand; the disk starts on them
    // now, while it goes on, so that its flush at the end has less to wait for.
    node_file_.StartWriteBack(file_record_count_ * kNodeRecordSize,
                              static_cast<int64_t>(held.size()));
    file_record_count_ = record_count_;
    // With kFromFile the held copies are now on disk, so they are dropped and the window restarts
    // empty past the new end.
    if (reads_ == Reads::kFromFile) {
      records_.clear();
      memory_first_ = file_record_count_ + 1;
    }
  }
  // A deferred index goes out whole, and index_length_ never shrinks here.
  if (index_changed_) {
    index_.WriteBytes(0, index_words_);
    index_length_ = std::max(index_length_, static_cast<int64_t>(index_words_.size()));
    index_changed_ = false;
  }
}

// Nodes with no slot are refused before any file is opened. Each call opens the net's database
// afresh with kFromFile.
bool FindNodeRecord(std::string_view data_dir, const NodeRecord& work, NodeRecord& compare,
                    RecordKeyCache* keys) {
  const NodeAddress& address = work.address;
  if (address.point == 0 && !HasNodeSlot(address.node)) return false;
  NodeDatabase database(data_dir, address.zone_net());
  return FindNodeRecord(database, work, compare, keys);
}

// Nodes are found only through their slot, and a slot naming a deleted record returns false but
// still leaves that record in compare. Points come from FindPoint, which already skips deleted
// records, so any hit there is true.
bool FindNodeRecord(NodeDatabase& database, const NodeRecord& work, NodeRecord& compare,
                    RecordKeyCache* keys) {
  const NodeAddress& address = work.address;
  if (address.point == 0 && !HasNodeSlot(address.node)) return false;
  if (address.point == 0) {
    const int64_t record_number = database.SlotRecord(address.node);
    if (record_number == 0) return false;
    database.ReadRecord(record_number, compare);
    return compare.deleted_flag != -1;
  }
  const int64_t record_number = database.FindPoint(address, keys);
  if (record_number == 0) return false;
  database.ReadRecord(record_number, compare);
  return true;
}

}  // namespace common

#include "common/records/node_index.h"

#include <algorithm>
#include <array>

#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/failure.h"

namespace common {

namespace {

constexpr int64_t kIndexWordSize = 2;
// 64 records (256 KB) per read when a whole node file is walked.
constexpr int64_t kRecordsPerBlock = 64;
// Records held for one write while an operation holds its writes (see NodeDatabase::HoldWrites):
// a megabyte of records is as good as any more for the writes.
constexpr size_t kHeldRecordBytes = 256 * kNodeRecordSize;

std::string NetFileName(std::string_view data_dir, const ZoneNet& net, std::string_view extension) {
  return std::string(data_dir) + "N" + NetFileKey(net) + std::string(extension);
}

// The index file as the node file says it should be.
std::string IndexFileBytesFromNodeFile(const platform::RecordFile& node_file) {
  IndexBuilder builder;
  ForEachNodeRecord(node_file, [&builder](int64_t record_number, std::span<uint8_t> bytes) {
    builder.Add(record_number, GetNodeAddress(bytes.subspan(kNodeAddressOffset), 0),
                GetInt16(bytes, kDeletedFlagOffset));
  });
  return builder.FileBytes();
}

platform::RecordFile OpenIndex(const std::string& index_name,
                               const platform::RecordFile& node_file) {
  platform::RecordFile index(index_name, kIndexWordSize);
  if (index.length_bytes() >= kNodeSlotBytes) return index;
  // Written over the short file in place, without a flush: the index is made from the node
  // file, and a crash that leaves it short only makes the next open make it again. A new net's
  // files are created this way by the hundred when a whole network is compiled.
  const std::string bytes = IndexFileBytesFromNodeFile(node_file);
  index.WriteBytes(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return index;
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

int64_t IndexWordRecord(int16_t word, int64_t record_count) {
  return word > 0 && word <= record_count ? word : 0;
}

void ForEachNodeRecord(const platform::RecordFile& node_file,
                       const std::function<void(int64_t, std::span<uint8_t>)>& visit) {
  node_file.ForEachRecord(kRecordsPerBlock, visit);
}

IndexBuilder::IndexBuilder() : words_(kNodeSlotCount, 0) {}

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

std::string IndexBuilder::FileBytes() const {
  std::string bytes(words_.size() * kIndexWordSize, '\0');
  auto out = std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  for (size_t i = 0; i < words_.size(); ++i) PutInt16(out, i * kIndexWordSize, words_[i]);
  return bytes;
}

void RecordKeyCache::Bind(const std::string& node_file_path) {
  if (node_file_path == node_file_path_) return;
  node_file_path_ = node_file_path;
  keys_.clear();
}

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
    : node_file_(NodeFileName(data_dir, net), kNodeRecordSize),
      index_(OpenIndex(NodeIndexFileName(data_dir, net), node_file_)),
      record_count_(node_file_.RecordCount()),
      // A trailing odd byte is no word; the next point written goes over it.
      point_words_((index_.length_bytes() - kNodeSlotBytes) / kIndexWordSize),
      index_words_(static_cast<size_t>(kNodeSlotBytes + point_words_ * kIndexWordSize)),
      file_record_count_(record_count_) {
  index_.ReadBytes(0, index_words_);
}

int64_t NodeDatabase::NextRecordNumber() const {
  if (record_count_ + 1 > kHighestRecordNumber) {
    throw platform::Failure(platform::kOverflow, "node file full: " + node_file_.host_path());
  }
  return record_count_ + 1;
}

int64_t NodeDatabase::SlotRecord(int node_number) const {
  const auto offset = static_cast<size_t>((NodeSlotWordNumber(node_number) - 1) * kIndexWordSize);
  return IndexWordRecord(GetInt16(index_words_, offset), record_count_);
}

void NodeDatabase::WriteIndexWord(size_t offset, int64_t record_number) {
  PutInt16(index_words_, offset, static_cast<int16_t>(record_number));
  if (holding_) {
    index_changed_ = true;
    return;
  }
  index_.WriteBytes(static_cast<int64_t>(offset),
                    std::span<const uint8_t>(index_words_).subspan(offset, kIndexWordSize));
}

void NodeDatabase::SetSlot(int node_number, int64_t record_number) {
  WriteIndexWord(static_cast<size_t>((NodeSlotWordNumber(node_number) - 1) * kIndexWordSize),
                 record_number);
}

const uint8_t* NodeDatabase::HeldRecord(int64_t record_number) const {
  if (record_number <= file_record_count_) return nullptr;
  const auto offset =
      static_cast<size_t>((record_number - file_record_count_ - 1) * kNodeRecordSize);
  return offset < held_records_.size() ? held_records_.data() + offset : nullptr;
}

void NodeDatabase::ReadRecordBytes(int64_t record_number, size_t offset,
                                   std::span<uint8_t> out) const {
  if (const uint8_t* held = HeldRecord(record_number)) {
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

void NodeDatabase::AppendPointWord(int64_t record_number) {
  index_words_.resize(index_words_.size() + kIndexWordSize);
  ++point_words_;
  WriteIndexWord(index_words_.size() - kIndexWordSize, record_number);
}

void NodeDatabase::ReadRecord(int64_t record_number, NodeRecord& record) const {
  if (const uint8_t* held = HeldRecord(record_number)) {
    record = DecodeNodeRecord(std::span<const uint8_t>(held, kNodeRecordSize));
    return;
  }
  std::vector<uint8_t> bytes(kNodeRecordSize);
  node_file_.ReadRecord(record_number, bytes);
  record = DecodeNodeRecord(bytes);
}

void NodeDatabase::WriteRecord(int64_t record_number, const NodeRecord& record,
                               RecordKeyCache* keys) {
  std::vector<uint8_t> bytes(kNodeRecordSize);
  EncodeNodeRecord(record, bytes);
  const auto held_offset =
      static_cast<size_t>((record_number - file_record_count_ - 1) * kNodeRecordSize);
  if (holding_ && record_number > file_record_count_ && held_offset <= held_records_.size()) {
    if (held_offset == held_records_.size()) {
      held_records_.insert(held_records_.end(), bytes.begin(), bytes.end());
    } else {
      std::copy(bytes.begin(), bytes.end(),
                held_records_.begin() + static_cast<ptrdiff_t>(held_offset));
    }
  } else {
    node_file_.WriteRecord(record_number, bytes);
  }
  record_count_ = std::max(record_count_, record_number);
  if (keys != nullptr) {
    keys->Bind(node_file_.host_path());
    keys->Remember(record_number, record.address, record.deleted_flag);
  }
}

bool NodeDatabase::FlushDue() const { return held_records_.size() >= kHeldRecordBytes; }

bool NodeDatabase::IndexIsSound() const {
  for (size_t offset = 0; offset + kIndexWordSize <= index_words_.size();
       offset += kIndexWordSize) {
    const int16_t word = GetInt16(index_words_, offset);
    if (word != 0 && IndexWordRecord(word, record_count_) == 0) return false;
  }
  return true;
}

bool NodeDatabase::IndexNamesEveryRecord(const IndexBuilder& rebuilt) const {
  const std::vector<int16_t>& words = rebuilt.words();
  std::vector<bool> in_point_area(static_cast<size_t>(record_count_) + 1, false);
  for (size_t offset = static_cast<size_t>(kNodeSlotBytes); offset < index_words_.size();
       offset += kIndexWordSize) {
    const int64_t record_number = IndexWordRecord(GetInt16(index_words_, offset), record_count_);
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

void NodeDatabase::Flush() {
  if (!held_records_.empty()) {
    node_file_.WriteBytes(file_record_count_ * kNodeRecordSize, held_records_);
    file_record_count_ += static_cast<int64_t>(held_records_.size()) / kNodeRecordSize;
    held_records_.clear();
  }
  if (index_changed_) {
    index_.WriteBytes(0, index_words_);
    index_changed_ = false;
  }
}

bool FindNodeRecord(std::string_view data_dir, const NodeRecord& work, NodeRecord& compare,
                    RecordKeyCache* keys) {
  const NodeAddress& address = work.address;
  if (address.point == 0 && !HasNodeSlot(address.node)) return false;
  NodeDatabase database(data_dir, address.zone_net());
  return FindNodeRecord(database, work, compare, keys);
}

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

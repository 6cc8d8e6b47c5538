// A net's node database on disk: the node file N<NetKey>.NOD and the index N<NetKey>.IDX that
// finds its records, and FindNodeRecord. The index is 10,000 node slots (the word of node n is
// word n + 1) followed by the point area, one word per indexed point in the order the points
// were added. A word is a record number of the node file; 0 is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/node_record.h"
#include "common/values/node_address.h"
#include "platform/files/record_file.h"

namespace common {

inline constexpr int64_t kNodeSlotCount = 10000;
// The node slots take the first 20,000 bytes; an index in use is never shorter.
inline constexpr int64_t kNodeSlotBytes = 2 * kNodeSlotCount;
inline constexpr int kHighestNodeNumber = 9999;
// Index words are signed 16-bit record numbers.
inline constexpr int64_t kHighestRecordNumber = 32767;

// Data directory + "N" + NetKey + ".NOD", ".IDX", ".REF".
std::string NodeFileName(std::string_view data_dir, const ZoneNet& net);
std::string NodeIndexFileName(std::string_view data_dir, const ZoneNet& net);
std::string ReferenceListFileName(std::string_view data_dir, const ZoneNet& net);

// Only node numbers 0 to 9999 have a slot. A node outside that range is never found and never
// stored: its word would lie in the point area or past the end of the slots.
constexpr bool HasNodeSlot(int node_number) {
  return node_number >= 0 && node_number <= kHighestNodeNumber;
}
// The index word (from 1) of a node number that has a slot.
constexpr int64_t NodeSlotWordNumber(int node_number) { return node_number + 1; }

// The record an index word names in a node file of record_count records: the word itself, or 0
// for an empty word and for one that names no record of the file (negative, or past its end),
// which is never read.
int64_t IndexWordRecord(int16_t word, int64_t record_count);

// The most a net's files can hold: 32,767 records, the highest number an index word names, and
// an index of the node slots and one word per record. A longer file is a damaged one, or another
// file under the name, and is refused before any of it is read: a failure naming it.
inline constexpr int64_t kMostNodeFileBytes = kHighestRecordNumber * kNodeRecordSize;
inline constexpr int64_t kMostNodeIndexBytes = kNodeSlotBytes + 2 * kHighestRecordNumber;
void CheckNodeFileSizes(const platform::RecordFile& node_file, const platform::RecordFile& index);

// For the readers that must meet every record the index names, where one left out would change
// what the others pay or what a report says (the cost calculation, the report programs): the
// record each word of the index names, in index order, 0 for an empty word (a last odd byte is
// no word). Both files must be within CheckNodeFileSizes, the node file whole records, and every
// word must name one of them; anything else is a failure naming the file, before any record is
// read.
std::vector<int64_t> IndexedRecordNumbers(const platform::RecordFile& node_file,
                                          const platform::RecordFile& index);

// Calls visit(record_number, bytes) for every whole record of a node file in record order,
// reading many records at a time. visit may change the bytes it is given and write them back.
void ForEachNodeRecord(const platform::RecordFile& node_file,
                       const std::function<void(int64_t, std::span<uint8_t>)>& visit);

// The index of a node file built from its records, added in record order: a live node takes its
// slot (a later record of the same node number wins), a live point appends a point-area word.
// Deleted records, deleted points (zone 0) and nodes without a slot are left out.
class IndexBuilder {
 public:
  IndexBuilder();
  void Add(int64_t record_number, const NodeAddress& address, int16_t deleted_flag);
  // Slots first, then the point area.
  const std::vector<int16_t>& words() const { return words_; }
  // The index file as written: 20,000 bytes of slots and two bytes per point.
  std::string FileBytes() const;

 private:
  std::vector<int16_t> words_;
};

// The address and deleted flag of the records of one node file, learnt while one operation
// looks up and adds many points (a nodelist or pointlist compilation), so that each point
// lookup reads the point area and the candidate it finds instead of the key of every point.
// Pass the same cache to every FindNodeRecord and WriteNodeRecord of the operation and drop it
// at its end. It follows the records the operation writes; a found point is always confirmed
// from the file, and a cache used for another net's files forgets what it knew.
class RecordKeyCache {
 public:
  RecordKeyCache() = default;

 private:
  friend class NodeDatabase;
  struct Key {
    NodeAddress address;
    int16_t deleted_flag = 0;
    bool known = false;
  };

  void Bind(const std::string& node_file_path);
  const Key* Find(int64_t record_number) const;
  void Remember(int64_t record_number, const NodeAddress& address, int16_t deleted_flag);

  std::string node_file_path_;
  std::vector<Key> keys_;  // by record number - 1
};

// One net's node file and index, open for one operation. Opening creates a missing node file
// and makes sure the index holds all its slots: an index shorter than 20,000 bytes is rebuilt
// from the node file (20,000 zero bytes when the node file holds no record) and written over the
// short one, so that a damaged index never hides existing records behind new ones.
class NodeDatabase {
 public:
  NodeDatabase(std::string_view data_dir, const ZoneNet& net);

  // Where the records are read from.
  enum class Reads {
    kFromFile,
    // The whole node file is read once, when the database opens, and every later read is
    // served from memory, which every write keeps in step: an operation that reads every
    // record of the net several times (a compilation checks, rebuilds and marks them) reads
    // the file once. It holds the net's records in memory, 4 KB each.
    kFromMemory,
  };
  // The node file and index, opened by the caller.
  NodeDatabase(platform::RecordFile node_file, platform::RecordFile index, Reads reads);

  int64_t record_count() const { return record_count_; }
  const platform::RecordFile& node_file() const { return node_file_; }
  const platform::RecordFile& index_file() const { return index_; }
  // Number of the record the next append writes; a node file that cannot be indexed any more
  // is an overflow failure, raised before anything is written.
  int64_t NextRecordNumber() const;

  // The record the slot of node_number names, or 0; node_number must have a slot.
  int64_t SlotRecord(int node_number) const;
  void SetSlot(int node_number, int64_t record_number);

  // The record of the first point-area word that names the live point `address` (all four
  // parts equal, DeletedFlag not -1), or 0. Reads only the key of each candidate.
  int64_t FindPoint(const NodeAddress& address, RecordKeyCache* keys) const;
  void AppendPointWord(int64_t record_number);
  // Calls visit(record_number, address, deleted_flag) for the record of every point-area word
  // that names one, in word order, reading only each record's key: an operation that looks up
  // many points reads them all once, and the first live record of an address is the one
  // FindPoint finds.
  void ForEachPointKey(
      const std::function<void(int64_t, const NodeAddress&, int16_t)>& visit) const;

  void ReadRecord(int64_t record_number, NodeRecord& record) const;
  // The bytes of a record without decoding it: the copy in memory when the database holds one,
  // else the record read into buffer (kNodeRecordSize bytes).
  std::span<const uint8_t> RecordBytes(int64_t record_number, std::span<uint8_t> buffer) const;
  // Writes over record_number or appends it as the next record.
  void WriteRecord(int64_t record_number, const NodeRecord& record, RecordKeyCache* keys);
  // The same with the record already encoded (kNodeRecordSize bytes).
  void WriteRecordBytes(int64_t record_number, std::span<const uint8_t> bytes,
                        RecordKeyCache* keys);
  // Writes one field of a record in place (a state, a deleted flag): bytes at offset within it.
  void WriteRecordField(int64_t record_number, size_t offset, std::span<const uint8_t> bytes);

  // The whole index as held: the 10,000 slots, then the point area.
  std::span<const uint8_t> index_bytes() const { return index_words_; }
  // Writes the index whole, in place, when it differs from the one held (a longer file is cut to
  // its length). A stop in the middle leaves it torn: its writers rebuild it under the net's
  // RebuildFlag, which makes the next compilation or start-up build it again.
  void ReplaceIndex(std::span<const uint8_t> bytes);

  // Whether the index was missing or short when the database opened and was made from the node
  // file then: it names every record as a rebuild would.
  bool index_made_at_open() const { return index_made_at_open_; }
  // Whether every index word is empty or names a record of the node file: a word past its end
  // (a node file put back from an older copy) or a negative one would make a lookup miss the
  // node's record and a write add a second one.
  bool IndexIsSound() const;
  // Whether the index names every record that `rebuilt`, the index built from this node file,
  // names: each node in its slot, each point somewhere in the point area. A live record whose
  // word was lost (an index put back from an older copy, or zeroed) is found by no lookup, and
  // a write would add a second record for its address.
  bool IndexNamesEveryRecord(const IndexBuilder& rebuilt) const;

  // Calls visit(record_number, bytes) for every record in the node file, in record order;
  // records held back by HoldWrites and not flushed yet are not visited.
  void ForEachRecord(const std::function<void(int64_t, std::span<const uint8_t>)>& visit) const;

  // From here on, appended records and every change of the index are held in memory and
  // written by Flush, the records first: an operation that adds a whole net's records makes a
  // few large writes instead of two small ones per record. The holder flushes whenever
  // FlushDue says so, after a whole record and its index word, and before it closes the
  // database. What a failure leaves unflushed is lost, and since the index is written after the
  // records, no index word ever names a record the file does not hold. Records written over
  // ones already in the file are written at once.
  void HoldWrites();
  bool FlushDue() const;
  void Flush();

 private:
  // The bytes of a record held in memory, or null for one only in the file.
  const uint8_t* InMemory(int64_t record_number) const;
  uint8_t* InMemory(int64_t record_number);
  int64_t MemoryEnd() const;  // the record number after the last one in memory
  // The bytes of record record_number from offset on, held or from the file, into out.
  void ReadRecordBytes(int64_t record_number, size_t offset, std::span<uint8_t> out) const;
  NodeAddress ReadAddress(int64_t record_number) const;
  int16_t ReadDeletedFlag(int64_t record_number) const;
  void WriteIndexWord(size_t offset, int64_t record_number);

  platform::RecordFile node_file_;
  platform::RecordFile index_;
  Reads reads_;
  int64_t record_count_ = 0;
  int64_t point_words_ = 0;
  int64_t index_length_ = 0;  // of the index file
  // The whole index, slots and point area, read once: an operation over a whole net looks up
  // and sets a slot for every entry.
  std::vector<uint8_t> index_words_;
  bool index_made_at_open_ = false;
  bool holding_ = false;
  bool index_changed_ = false;
  int64_t file_record_count_ = 0;  // records in the file itself
  // Records memory_first_ on: all of them when reading from memory, else the ones held back.
  int64_t memory_first_ = 1;
  std::vector<uint8_t> records_;
};

// Looks up the record whose address is work.address in the files of its zone:net. Returns true
// when a live record exists; compare then holds it. A node (point 0) is found through its slot
// alone, without comparing the stored address; a slot naming a deleted record finds nothing,
// but that record is still read into compare. A point is found in the point area by all four
// address parts; when none matches, compare is left as it was. Node numbers outside 0 to 9999
// find nothing. work is not changed. keys: see RecordKeyCache; may be null.
bool FindNodeRecord(std::string_view data_dir, const NodeRecord& work, NodeRecord& compare,
                    RecordKeyCache* keys = nullptr);
// The same in the files of database, already open for the net of work.address: an operation
// that looks up many records of one net opens its files once.
bool FindNodeRecord(NodeDatabase& database, const NodeRecord& work, NodeRecord& compare,
                    RecordKeyCache* keys = nullptr);

}  // namespace common

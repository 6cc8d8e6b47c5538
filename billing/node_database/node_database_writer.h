// Writing a net's node database: records, index and reference list. Every feature that changes a
// node record stores it through WriteNodeRecord; the index can always be rebuilt from the node
// file, and the reference list from both.
// Meant for other features: every node record write of the program goes through here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "billing/frame/billing_state.h"
#include "common/records/config_record_cache.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "platform/files/record_file.h"

namespace billing {

enum class WriteMode {
  kAddOnly,       // an existing record is left alone
  kAddOrReplace,  // an existing record is written over
};

enum class WriteResult {
  kAdded,      // appended as a new record at the end of the node file
  kReplaced,   // an existing record was written over
  kLeftAlone,  // a record exists and kAddOnly left it alone
  kRefused,    // a node number outside 0 to 9999: nothing was written
};

// Stores state.node_work_record in the node file and index of the zone:net of its address. First
// the record's Balance, PeriodicCharge and ReservedAmount are floored to whole cents and a
// ContactAddress of zone 0 becomes the record's own address; these changes stay in the work
// record whatever the result.
//
// A node (point 0) exists when its slot names a record, whatever that record holds. A node
// written with DeletedFlag set is stored (replaced or appended) but its slot is emptied. A point
// exists when the point area names a live record with its whole address; a point replaced with
// DeletedFlag set is stored with zone 0 (in the work record too) so that it is never found
// again, and its point-area word stays. A new point always appends a point-area word, also when
// it is deleted.
//
// keys: the cache of an operation that writes many points (see common::RecordKeyCache); null
// otherwise.
WriteResult WriteNodeRecord(BillingState& state, WriteMode mode,
                            common::RecordKeyCache* keys = nullptr);
// The same in the files of database, already open for the net of the work record's address: an
// operation that writes many records of one net opens its files once.
WriteResult WriteNodeRecord(BillingState& state, WriteMode mode, common::NodeDatabase& database,
                            common::RecordKeyCache* keys = nullptr);

// The same as WriteNodeRecord with kAddOrReplace for a point that exists: record_number is the
// record of database that a lookup of the caller's own has just found for the work record's
// address (an import that looks the net's points up in a map of them), and it is written over
// without a search of the point area. A node (point 0) is written as WriteNodeRecord writes it.
WriteResult ReplacePointRecord(BillingState& state, common::NodeDatabase& database,
                               int64_t record_number);

// The record the nodelist compiler adds for a new entry of one net, encoded once: a new entry
// differs from the record NewNodeRecord builds for the net only in its address (and contact
// address), names, state, hub flag and nodelist line, so each entry costs a copy of the bytes
// instead of building and encoding a whole record. The bytes are those WriteNodeRecord would
// store for the record (money floored to whole cents).
class NewRecordTemplate {
 public:
  NewRecordTemplate(const common::NetConfigRecord& net, std::string_view today);
  // The record of one entry; texts are cut or blank-padded to their fields. Valid until the next
  // call.
  std::span<const uint8_t> Fill(const common::NodeAddress& address, std::string_view system_name,
                                std::string_view sysop_name, int16_t system_state, int16_t hub_flag,
                                std::string_view nodelist_line);

 private:
  std::array<uint8_t, common::kNodeRecordSize> bytes_;
};

// WriteNodeRecord with kAddOnly for a record already encoded (a NewRecordTemplate's): the same
// results, the same index changes, without the work record.
WriteResult AddEncodedRecord(common::NodeDatabase& database, std::span<const uint8_t> record,
                             common::RecordKeyCache* keys);

// Rebuilds the index and the reference list N<NetKey>.REF of net from its node file, clears
// the net's RebuildFlag and stores its configuration record. On the way every record gets the
// empty defaults repaired: no echo feed or alternate address (zone 0) gets node -1, a zone-0
// contact address becomes the record's own address, and a FixedFeeFlag or CostBasis of 0 takes
// the net's default. The net's defaults come from state.config_buffer, which is read first when
// it holds another net's record. Leaves the node file's last record in node_work_record and the
// last record of the reference list in node_compare_record. configs: the configuration cache of
// the operation (see common::ConfigRecordCache); may be null.
//
// The index and the reference list are written in place, and only when they differ: they are
// always rebuilt under the net's RebuildFlag, so a stop that leaves one torn leaves the flag set
// too, and the next start-up or compilation of the net builds them again.
void RebuildNetIndex(BillingState& state, const common::ZoneNet& net,
                     common::ConfigRecordCache* configs = nullptr);
// The same in the files of database (the net's) and reference_list, already open: a compilation
// opens each file of the net once.
void RebuildNetIndex(BillingState& state, common::NodeDatabase& database,
                     platform::RecordFile& reference_list, const common::ZoneNet& net,
                     common::ConfigRecordCache* configs);
// The same without touching the RebuildFlag: the repair of an interrupted compilation, which
// goes on under the flag it set itself.
void RebuildNetIndexFiles(BillingState& state, common::NodeDatabase& database,
                          platform::RecordFile& reference_list, const common::ZoneNet& net,
                          common::ConfigRecordCache* configs);

// The repair at start-up of a net whose last compilation did not end with its flush (its
// RebuildFlag still set): the node file, index, reference list and compile report are written
// anew (see WriteFileAnew), the index and the reference list are rebuilt from the node file and
// flushed, and only then is the flag cleared and the configuration record stored and flushed.
void RepairInterruptedNet(BillingState& state, const common::ZoneNet& net);

// Writes the file at host_path anew, as it reads now: into a new file beside it, flushed and
// renamed over it (nothing when there is no such file). A disk that failed underneath the last
// writes may have taken neither some of the file's pages nor the blocks of the file system that
// map them, while the kernel still serves the pages it holds: written in place they would be
// skipped as unchanged, or land in blocks the file does not map on the disk; a new file is
// written and mapped afresh.
void WriteFileAnew(const std::string& host_path);

}  // namespace billing

// What can make a net's node file and index disagree so that a lookup misses a record: two live
// records of one address (a lookup finds only the one the index names, and every week's state
// pass reports both), and a live record that no index word names (an index put back from an
// older copy: the compiler would add a second record for its address).
// Meant for other features: the nodelist compiler checks and repairs a net with it before its
// scan.
#pragma once

#include <cstdint>
#include <vector>

#include "common/records/node_index.h"
#include "common/values/node_address.h"

namespace billing {

// A record that stands for the same address as a kept one.
struct DuplicateRecord {
  common::NodeAddress address;
  int64_t kept = 0;     // the record that stays
  int64_t dropped = 0;  // the record to be marked deleted
  // Both records hold account data: the balance of the dropped one is no longer counted
  // anywhere, and someone must check the kept account by hand. Amounts are never merged on a
  // guess.
  bool both_have_account_data = false;
  float kept_balance = 0.0f;
  float dropped_balance = 0.0f;
};

// What the check of a net's node file against its index found.
struct NodeFileCheck {
  // The live records (zone not 0, DeletedFlag not -1) whose address an earlier record already
  // has. Of each address the record with account data (a history entry, a balance, a payment
  // date) is kept; among records alike the later one, which a rebuilt index names.
  std::vector<DuplicateRecord> duplicates;
  // Every index word is empty or names a record of the file that holds what the word stands
  // for: a node slot a record with the node's address in the net (a deleted one too, which the
  // state pass of a compilation leaves there), a point-area word a point record. And every live
  // record that an index built from the file names is named by the index as it is.
  bool index_sound = true;
};

// Reads the node file of net once, with its index.
NodeFileCheck CheckNodeFile(const common::NodeDatabase& database, const common::ZoneNet& net);

// Sets the DeletedFlag of the dropped records to -1, in place.
void DropDuplicateRecords(common::NodeDatabase& database,
                          const std::vector<DuplicateRecord>& duplicates);

}  // namespace billing

// Two live records of one address in a net's node file: a lookup finds only the one the index
// names, and every week's state pass reports both. One of them is kept, the others are marked
// deleted. Meant for other features: the nodelist compiler repairs a net with it before its scan.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/node_address.h"

namespace billing {

// A record that stands for the same address as a kept one.
struct DuplicateRecord {
  common::NodeAddress address;
  int64_t kept = 0;     // the record that stays
  int64_t dropped = 0;  // the record to be marked deleted
};

// The live records (zone not 0, DeletedFlag not -1) of the node file of zone:net whose address
// an earlier record already has. Of each address the record with account data (a history
// entry, a balance, a payment date) is kept; among records alike the later one, which a
// rebuilt index names.
std::vector<DuplicateRecord> FindDuplicateRecords(std::string_view data_dir, float zone, float net);

// Sets the DeletedFlag of the dropped records to -1, in place.
void DropDuplicateRecords(std::string_view data_dir, float zone, float net,
                          const std::vector<DuplicateRecord>& duplicates);

}  // namespace billing

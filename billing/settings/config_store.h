// Storing configuration records: the billing program is the only writer of TALLYMAN.CFG.
// Meant for other features: every feature that stores a net's record goes through here.
#pragma once

#include <string>

#include "common/records/config_record_cache.h"
#include "common/records/net_config_record.h"

namespace billing {

// Stores buffer as the record keyed net (replacing it, or appended after the last whole
// record). A NetAddress with zone 0 is stored, and left in the buffer, as 0:9999/0.0. cache: see
// common::ConfigRecordCache; may be null. With it the store finds its record without reading the
// keys of the file. The record's bytes wait in memory while the keys are searched, never in a
// park file on disk, which a link planted under its name would send anywhere.
void SaveNetConfig(const std::string& data_dir, const common::ZoneNet& net,
                   common::NetConfigRecord& buffer, common::ConfigRecordCache* cache = nullptr);

// Stores number as the LastNodelistNumber of the record keyed net, writing that field alone:
// the nodelist compiler marks its nets compiled this way once their files are on disk, after it
// stored the rest of each record. Without a record of net, one with the defaults and the number
// is stored. cache: see SaveNetConfig.
void StoreLastNodelistNumber(const std::string& data_dir, const common::ZoneNet& net, float number,
                             common::ConfigRecordCache& cache);

// Rewrites TALLYMAN.CFG without the records keyed net, keeping record 1 and the order of
// the rest. buffer holds the last record read afterwards.
void CompactConfigFile(const std::string& data_dir, const common::ZoneNet& net,
                       common::NetConfigRecord& buffer);

}  // namespace billing

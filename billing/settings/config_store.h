// Storing configuration records: the billing program is the only writer of TALLYMAN.CFG.
// Meant for other features: every feature that stores a net's record goes through here.
#pragma once

#include <optional>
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

// Marks the record keyed net as compiled once the nodelist compiler's files of the net are on
// disk: stores number (when given) as its LastNodelistNumber and, when clear_rebuild_flag, sets
// its RebuildFlag to 0, both in one write of the record as the file holds it (the rest of the
// record stays as stored). Without a record of net, one with the defaults and these values is
// stored. cache: see SaveNetConfig.
void StoreCompiledNet(const std::string& data_dir, const common::ZoneNet& net,
                      std::optional<float> number, bool clear_rebuild_flag,
                      common::ConfigRecordCache& cache);

// Rewrites TALLYMAN.CFG without the records keyed net, keeping record 1 and the order of
// the rest. buffer holds the last record read afterwards.
void CompactConfigFile(const std::string& data_dir, const common::ZoneNet& net,
                       common::NetConfigRecord& buffer);

}  // namespace billing

// The walk every report makes over a net: the index words in order (node slots by node number,
// then the point area in the order points were added), one record read per word that names one.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/files/record_file.h"

namespace reports {

// Hands visit the bytes of every record an index word names, once per word. Words of 0 are
// empty slots; a last odd byte of the index is no word. A node file or index larger than a net's
// files can be, a node file that is not whole records, or a word that names no record of it
// (negative, or past its end) is a failure naming the file, before any record is visited.
void IndexWalk(const platform::RecordFile& node_file, const platform::RecordFile& node_index,
               const std::function<void(std::span<const uint8_t> record)>& visit);

}  // namespace reports

// The inner step of the nodelist compiler: the entries of one net's segment of a FidoNet
// nodelist (FTS-0005), or of one pointlist, into the net's node database and compile report.
#pragma once

#include <string>
#include <string_view>

#include "billing/compiler/compile_session.h"
#include "billing/compiler/nodelist_reader.h"
#include "billing/frame/billing_state.h"
#include "common/values/node_address.h"

namespace billing {

inline constexpr char kListedNodesFileName[] = "NET.TMP";
inline constexpr char kPointlistMark[] = "POINTLIST";

// Compiles the segment that first_line opened ("Host,", "Zone," or "Region," of net), or,
// when first_line is "POINTLIST" + a boss address, the pointlist of that boss; input is
// positioned after first_line. nodelist_number is the nodelist's extension number (0 for a
// pointlist). Adds a record for every new entry, updates the names, hub status and nodelist
// line of known ones, appends a block to the net's compile report and rebuilds the net's index;
// after a nodelist segment every node of the net is marked listed or down. Returns the line that
// ended the segment (the next "Host,", "Zone," or "Region,"), or the empty text at the end of
// the input or when "/U" skips a net whose nodelist was compiled already.
//
// Whatever moment the compilation stops at (a crash, a full disk), the next one leaves one
// record per address and no index word naming a missing record, and its report lists every
// new record and change: each line is on disk before the record it describes (a line may
// stand twice after a stop, never be missing). A net whose last compilation stopped half way,
// whose index names records the node file does not hold or misses live records it holds, or
// whose node file holds two live records of one address, has its index built again from the
// node file first; of two records of one address the one with account data stays and the other
// is marked deleted, with a line in the report. When both held account data, the report and the
// log name both balances and the node to check by hand, and an operator sees it in a box.
// When the net is done its node file, index, reference list and report are flushed to disk,
// once, while the next nets are compiled; its RebuildFlag is cleared and its nodelist number
// stored only once that flush has ended without error, here for the nets done some nets before,
// by StoreCompiledNodelistNumbers (net_flush_queue.h) for the rest. A net whose last compilation
// did not end so (its flag still set) has its files written again whole first.
//
// Entries whose number cannot be a node (0 to 9999) or a point (1 to 32767) of the net are not
// compiled and get one report line each; so do the points of such a node.
std::string CompileNetEntries(BillingState& state, CompileSession& session, NodelistReader& input,
                              common::ZoneNet net, const std::string& first_line,
                              int nodelist_number);

// Every "_" becomes a blank: nodelists write blanks in names as underscores.
std::string UnderscoresToBlanks(std::string_view text);

}  // namespace billing

// What one nodelist compilation keeps from net to net, and the screen work its steps share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billing/frame/billing_state.h"
#include "common/records/config_record_cache.h"
#include "common/values/node_address.h"
#include "platform/files/directory_listing.h"

namespace billing {

// Lives from the start of a group compilation to its end; nothing in it outlives the operation.
struct CompileSession {
  // Every net's record is read and stored several times while a network is compiled.
  common::ConfigRecordCache config_records;
  // NET.TMP is gone once a nodelist compilation has deleted it, until a pointlist writes it.
  bool listed_nodes_file_gone = false;
  // The clock's monotonic milliseconds when the screen was last shown; none before the first.
  std::optional<int64_t> last_shown_ms;
  // The data directory as the compilation found it, listed at the first net.
  std::optional<platform::DirectoryListing> data_files;
};

// Creates the node file, index, reference list and compile report of net that do not exist
// yet, empty, so that the compilation opens them without searching the data directory for
// another spelling of each.
void CreateNetFiles(BillingState& state, CompileSession& session, common::ZoneNet net);

// The shortest time between two pictures of the compile box: about 25 a second, so the
// counters still run smoothly.
inline constexpr int64_t kCompileShowIntervalMs = 40;

// Shows the screen to the operator at most every kCompileShowIntervalMs milliseconds: the compiler
// redraws its counters for every entry, far more often than anyone can read them, and a
// terminal update costs more than compiling an entry. Without a person in front of the console
// nothing is shown.
void ShowCompileProgress(BillingState& state, CompileSession& session);

// The working area of the compile box: rows 13 to 17, 59 blanks each from column 11, in the
// box's grey on blue.
void BlankCompileRows(BillingState& state);

// A nodelist number as the extension of a nodelist file: at least three digits, zeros in front
// (7 gives "007").
std::string NodelistExtension(int nodelist_number);

}  // namespace billing

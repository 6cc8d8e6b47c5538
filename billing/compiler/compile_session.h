// What one nodelist compilation keeps from net to net, and the screen work its steps share.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"
#include "common/activity_log.h"
#include "common/records/config_record_cache.h"
#include "common/values/node_address.h"
#include "platform/files/background_flushes.h"
#include "platform/files/directory_listing.h"

namespace billing {

// Lives from the start of a group compilation to its end; nothing in it outlives the operation.
// It holds the files every net uses open for the whole operation: TALLYMAN.CFG (in the cache)
// and TALLYMAN.LOG.
struct CompileSession {
  explicit CompileSession(const BillingState& state)
      : log(state.data_dir),
        flushes(state.background_flushes != nullptr ? *state.background_flushes
                                                    : own_flushes.emplace()) {}
  // The flushes of nets never counted as compiled (the operation failed first) go on unwaited.
  ~CompileSession();
  CompileSession(const CompileSession&) = delete;
  CompileSession& operator=(const CompileSession&) = delete;

  // Every net's record is read and stored several times while a network is compiled.
  common::ConfigRecordCache config_records;
  common::ActivityLog log;
  // NET.TMP is gone once a nodelist compilation has deleted it, until a pointlist writes it.
  bool listed_nodes_file_gone = false;
  // The clock's monotonic milliseconds when the screen was last shown; none before the first.
  std::optional<int64_t> last_shown_ms;
  // The data directory as the compilation found it, listed at the first net.
  std::optional<platform::DirectoryListing> data_files;

  // Each net's files are flushed to disk when the net is done, while the next nets are compiled;
  // a net counts as compiled (its RebuildFlag cleared and its nodelist number stored) only once
  // its flush has ended without error.
  std::optional<platform::BackgroundFlushes> own_flushes;
  platform::BackgroundFlushes& flushes;
  // A net whose files are being flushed: a nodelist segment, whose number waits for the flush,
  // or a pointlist (nodelist number 0), which stores none.
  struct FlushingNet {
    common::ZoneNet net;
    int nodelist_number = 0;
    std::vector<int64_t> flushes;
    // Set while its flushes are started and waited for and while it is stored, and left set
    // when any of that throws: a ticket is spent by its wait, so a second wait could not tell a
    // failed flush from one that ended well, and the net must never be stored.
    bool failed = false;
  };
  std::deque<FlushingNet> flushing_nets;  // in the order the nets were done
  // The net being compiled, from the moment its RebuildFlag is set until its files are queued
  // for their flush.
  std::optional<common::ZoneNet> net_in_progress;
  // TALLYMAN.CFG is flushed once for many stored nets, not once for each: the flush started for
  // the last of them, and the nets stored since.
  std::optional<int64_t> config_flush;
  size_t nets_stored_since_config_flush = 0;
  // The nets stored as compiled, in the order they were stored: a failure later in the session
  // takes that back (see TakeBackNetsAfterFailure).
  std::vector<common::ZoneNet> stored_nets;
};

// The host path of a file of the data directory that the compilation opens or creates (a net's
// node file, index, reference list, report), found in the listing of the directory taken at
// the first one: as HostPath finds it, without a search or an existence check of its own.
std::string DataFilePath(BillingState& state, CompileSession& session, std::string_view name);

// The shortest time between two pictures of the compile box: about 25 a second, so the
// counters still run smoothly.
inline constexpr int64_t kCompileShowIntervalMs = 40;

// Shows the screen to the operator at most every kCompileShowIntervalMs milliseconds: the compiler
// redraws its counters for every entry, far more often than anyone can read them, and a
// terminal update costs more than compiling an entry. Without a person in front of the console
// nothing is shown.
void ShowCompileProgress(BillingState& state, CompileSession& session);
// Whether ShowCompileProgress would show the screen now.
bool CompileProgressDue(const BillingState& state, const CompileSession& session);

// The working area of the compile box: rows 13 to 17, 59 blanks each from column 11, in the
// box's grey on blue.
void BlankCompileRows(BillingState& state);

// A nodelist number as the extension of a nodelist file: at least three digits, zeros in front
// (7 gives "007").
std::string NodelistExtension(int nodelist_number);

}  // namespace billing

// A net counts as compiled only once the disk holds it: the nets whose files are being flushed
// while the next nets are compiled, and the store of each one's RebuildFlag and nodelist number
// once its flush has ended without error.
#pragma once

#include <initializer_list>
#include <optional>

#include "billing/compiler/compile_session.h"
#include "billing/frame/billing_state.h"
#include "common/values/node_address.h"
#include "platform/files/record_file.h"

namespace billing {

// Nets whose files may still be on their way to disk while the next ones are compiled: enough
// for the disk to work on several flushes at once, and the wait for the oldest is seldom a wait.
inline constexpr size_t kNetsFlushingAtOnce = 16;

// The net is done: the flushes of its files (a file not opened is null) start, and the net waits
// in the queue with its nodelist number (0 for a pointlist, which stores none). The nets done
// before the last kNetsFlushingAtOnce are stored, oldest first (see StoreCompiledNodelistNumbers).
void QueueNetFlush(BillingState& state, CompileSession& session, const common::ZoneNet& net,
                   int nodelist_number, std::initializer_list<const platform::RecordFile*> files);

// Whether the session has done the net and not stored it yet: its RebuildFlag is its own.
bool IsNetFlushing(const CompileSession& session, const common::ZoneNet& net);
// The nodelist number of the segment of net that the session compiled last and has not stored
// yet, if any.
std::optional<int> FlushingNodelistNumber(const CompileSession& session,
                                          const common::ZoneNet& net);

// Waits for the flush of every net done in the session and not stored yet, oldest first, then
// stores each one: its RebuildFlag cleared (unless a later compilation of the same net still
// waits) and a segment's nodelist number, in one write; TALLYMAN.CFG is then flushed. A flush
// that failed throws its failure: that net and every net behind it stay unstored, to be compiled
// again by the next run. ConfigBuffer follows when it holds a net stored.
void StoreCompiledNodelistNumbers(BillingState& state, CompileSession& session);

// After a failure has ended the compilation, no net of it counts as compiled: nothing more is
// stored, and the nets stored already get their RebuildFlag back (a failing disk may have taken
// back what it reported flushed); then the log names every net of the session: the next run
// compiles them again, their files written anew. A failure here is dropped, so that the first
// one is the one reported.
void TakeBackNetsAfterFailure(BillingState& state, CompileSession& session);

}  // namespace billing

#include "billing/compiler/net_flush_queue.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "billing/settings/config_store.h"
#include "common/activity_log.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"

namespace billing {

namespace {

// Waits for the configuration flush started before, if any.
void EndConfigFlush(CompileSession& session) {
  if (!session.config_flush) return;
  const int64_t ticket = *std::exchange(session.config_flush, std::nullopt);
  session.flushes.Wait(ticket);
}

// The stores since the last configuration flush go to disk together: one flush for many nets,
// started while the next nets are compiled.
void StartConfigFlush(BillingState& state, CompileSession& session) {
  EndConfigFlush(session);
  session.nets_stored_since_config_flush = 0;
  session.config_flush = session.flushes.Start(session.config_records.File(state.data_dir));
}

// The oldest net of the queue, once every flush of its files has ended without error: its
// RebuildFlag is cleared, unless the session compiles the net again behind it (a pointlist of the
// net after its segment) or is compiling it now, and a segment's number is stored with it. The
// net leaves the queue only once stored.
void StoreOldestNet(BillingState& state, CompileSession& session) {
  CompileSession::FlushingNet& oldest = session.flushing_nets.front();
  oldest.failed = true;
  for (const int64_t ticket : oldest.flushes) session.flushes.Wait(ticket);
  const common::ZoneNet net = oldest.net;
  const bool clear_flag =
      std::none_of(session.flushing_nets.begin() + 1, session.flushing_nets.end(),
                   [&net](const CompileSession::FlushingNet& later) { return later.net == net; }) &&
      !(session.net_in_progress && *session.net_in_progress == net);
  std::optional<float> number;
  if (oldest.nodelist_number != 0) number = static_cast<float>(oldest.nodelist_number);
  StoreCompiledNet(state.data_dir, net, number, clear_flag, session.config_records);
  session.stored_nets.push_back(net);
  session.flushing_nets.pop_front();
  ++session.nets_stored_since_config_flush;
  common::NetConfigRecord& buffer = state.config_buffer;
  if (buffer.key.zone == net.zone && buffer.key.net == net.net) {
    if (number) buffer.last_nodelist_number = *number;
    if (clear_flag) buffer.rebuild_flag = 0;
  }
}

// The nets done before the last nets_left_flushing, oldest first. The first net whose flush
// failed, at a wait now or at one before, ends the stores: it and every net behind it stay.
void StoreFlushedNets(BillingState& state, CompileSession& session, size_t nets_left_flushing) {
  while (session.flushing_nets.size() > nets_left_flushing) {
    if (session.flushing_nets.front().failed) return;
    StoreOldestNet(state, session);
  }
}

// Stores every net it can, then flushes what was stored.
void StoreAllFlushedNets(BillingState& state, CompileSession& session) {
  std::exception_ptr failure;
  try {
    StoreFlushedNets(state, session, 0);
  } catch (const platform::Failure&) {
    failure = std::current_exception();
  }
  // What was stored before a failure still goes to disk; the failure reported is the first.
  try {
    if (session.nets_stored_since_config_flush > 0) StartConfigFlush(state, session);
    EndConfigFlush(session);
  } catch (const platform::Failure&) {
    if (!failure) throw;
  }
  if (failure) std::rethrow_exception(failure);
}

// The nets a failure left to the next run, each once, in the order they were begun: every net
// of the session.
std::vector<common::ZoneNet> NetsLeft(const CompileSession& session) {
  std::vector<common::ZoneNet> left;
  auto add = [&left](const common::ZoneNet& net) {
    if (std::none_of(left.begin(), left.end(),
                     [&net](const common::ZoneNet& other) { return other == net; })) {
      left.push_back(net);
    }
  };
  for (const common::ZoneNet& net : session.stored_nets) add(net);
  for (const CompileSession::FlushingNet& net : session.flushing_nets) add(net.net);
  if (session.net_in_progress) add(*session.net_in_progress);
  return left;
}

// A disk that fails may take back writes it reported flushed a moment before (a file system
// whose blocks could not be written maps a net's last records to nothing, while every flush of
// them ended without an error): after a failure no net of the session counts as compiled. Those
// stored already get their RebuildFlag back, so that the next run writes their files anew and
// checks them; their numbers stay, so that it takes the same list again.
void FlagStoredNetsAgain(BillingState& state, CompileSession& session) {
  if (session.stored_nets.empty()) return;
  common::NetConfigRecord record;
  for (const common::ZoneNet& net : session.stored_nets) {
    common::ReadNetConfig(state.data_dir, net, record, &session.config_records);
    record.rebuild_flag = -1;
    SaveNetConfig(state.data_dir, net, record, &session.config_records);
    if (state.config_buffer.key.zone == net.zone && state.config_buffer.key.net == net.net) {
      state.config_buffer.rebuild_flag = -1;
    }
  }
  StartConfigFlush(state, session);
  EndConfigFlush(session);
}

}  // namespace

void QueueNetFlush(BillingState& state, CompileSession& session, const common::ZoneNet& net,
                   int nodelist_number, std::initializer_list<const platform::RecordFile*> files) {
  // Queued before its flushes start, so that a failed start leaves the started ones for the
  // session to abandon, and the net marked failed.
  CompileSession::FlushingNet& queued =
      session.flushing_nets.emplace_back(CompileSession::FlushingNet{net, nodelist_number, {}});
  queued.failed = true;
  for (const platform::RecordFile* file : files) {
    if (file != nullptr) queued.flushes.push_back(session.flushes.Start(*file));
  }
  queued.failed = false;
  session.net_in_progress.reset();
  StoreFlushedNets(state, session, kNetsFlushingAtOnce);
  if (session.nets_stored_since_config_flush >= kNetsFlushingAtOnce) {
    StartConfigFlush(state, session);
  }
}

bool IsNetFlushing(const CompileSession& session, const common::ZoneNet& net) {
  return std::any_of(
      session.flushing_nets.begin(), session.flushing_nets.end(),
      [&net](const CompileSession::FlushingNet& flushing) { return flushing.net == net; });
}

std::optional<int> FlushingNodelistNumber(const CompileSession& session,
                                          const common::ZoneNet& net) {
  for (auto flushing = session.flushing_nets.rbegin(); flushing != session.flushing_nets.rend();
       ++flushing) {
    if (flushing->net == net && flushing->nodelist_number != 0) {
      return flushing->nodelist_number;
    }
  }
  return std::nullopt;
}

void StoreCompiledNodelistNumbers(BillingState& state, CompileSession& session) {
  StoreAllFlushedNets(state, session);
}

void TakeBackNetsAfterFailure(BillingState& state, CompileSession& session) {
  try {
    FlagStoredNetsAgain(state, session);
  } catch (const platform::Failure&) {
    // The first failure is the one reported.
  }
  try {
    for (const common::ZoneNet& net : NetsLeft(session)) {
      session.log.WriteLine(std::string(common::kLogFollowUpIndent) + "   " +
                            common::ZoneNetText(net) +
                            "  NOT COMPILED - the next run compiles it again");
    }
  } catch (const platform::Failure&) {
    // A log the disk no longer takes: the failure itself is still reported.
  }
}

}  // namespace billing

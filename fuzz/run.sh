#!/bin/bash
# Runs every fuzz target for FUZZ_SECONDS seconds (default 20) on a working copy of its seed
# corpus: fuzz/corpus/<target>/ and, where present, the real nodelists and packets. FUZZ_JOBS
# targets run side by side (default one per processor), each for its full time; each target's
# report is printed whole when it ends. A crash fails the run with the target's output and the
# reproducer's path.
#   fuzz/run.sh [build/fuzz]
set -eu
build=${1:-build/fuzz}
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(nproc)}
shared=${TALLYMAN_SHARED_DATA:-$here/../../shared/data}
work=$(mktemp -d)
# Targets that work on a data directory are many times faster in memory.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
trap 'rm -rf "$work"' EXIT
# Reproducers outlive the run.
crashes=$build/fuzz-crashes
mkdir -p "$crashes"

# One target: its report goes to $work/<target>.report, printed under a lock so that reports of
# targets ending together do not interleave; a failure leaves $work/<target>.failed.
fuzz_one() {
  local program=$1 name corpus options report
  name=$(basename "$program")
  corpus="$work/$name"
  report="$work/$name.report"
  mkdir -p "$corpus"
  [ -d "$here/corpus/$name" ] && cp "$here/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  case $name in
    packet_fuzz) [ -d "$shared/packets" ] && find "$shared/packets" -name '*.pkt' -size -64k -exec cp {} "$corpus"/ \; ;;
    nodelist_fuzz) [ -d "$shared/nodelists" ] && head -c 60000 "$shared/nodelists/NODEDIFF.003" > "$corpus/nodediff" 2>/dev/null || true ;;
  esac
  options="-max_total_time=$seconds -timeout=10 -rss_limit_mb=2048 -print_final_stats=1"
  [ -f "$here/$name.options" ] && options="$options $(cat "$here/$name.options")"
  echo "== $name ($seconds s)" > "$report"
  # shellcheck disable=SC2086
  if ! "$program" $options -artifact_prefix="$crashes/$name-" "$corpus" >"$work/$name.log" 2>&1; then
    touch "$work/$name.failed"
    {
      tail -n 60 "$work/$name.log"
      for crash in "$crashes/$name-"*; do
        [ -f "$crash" ] || continue
        echo "reproducer: $crash"
        od -A d -t x1z "$crash" | head -n 40
      done
    } >> "$report"
  else
    { grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+ +DONE)' \
        "$work/$name.log" | tr '\n' ' '; echo; } >> "$report"
  fi
  flock "$work/print.lock" cat "$report"
}

running=0
for program in "$build"/fuzz/*_fuzz; do
  [ -x "$program" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$program" &
  running=$((running + 1))
done
wait
for failed in "$work"/*.failed; do
  [ -e "$failed" ] && exit 1
done
exit 0

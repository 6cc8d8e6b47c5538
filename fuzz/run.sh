#!/bin/sh
# Runs every fuzz target for FUZZ_SECONDS seconds (default 20) on a working copy of its seed
# corpus: fuzz/corpus/<target>/ and, where present, the real nodelists and packets. A crash stops
# the run with the target's output and the reproducer's path.
#   fuzz/run.sh [build/fuzz]
set -eu
build=${1:-build/fuzz}
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-20}
shared=${TALLYMAN_SHARED_DATA:-$here/../../shared/data}
work=$(mktemp -d)
# Targets that work on a data directory are many times faster in memory.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
trap 'rm -rf "$work"' EXIT
# Reproducers outlive the run.
crashes=$build/fuzz-crashes
failed=0
for program in "$build"/fuzz/*_fuzz; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  corpus="$work/$name"
  mkdir -p "$corpus" "$crashes"
  [ -d "$here/corpus/$name" ] && cp "$here/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  case $name in
    packet_fuzz) [ -d "$shared/packets" ] && find "$shared/packets" -name '*.pkt' -size -64k -exec cp {} "$corpus"/ \; ;;
    nodelist_fuzz) [ -d "$shared/nodelists" ] && head -c 60000 "$shared/nodelists/NODEDIFF.003" > "$corpus/nodediff" 2>/dev/null || true ;;
  esac
  options="-max_total_time=$seconds -timeout=10 -rss_limit_mb=2048 -print_final_stats=1"
  [ -f "$here/$name.options" ] && options="$options $(cat "$here/$name.options")"
  echo "== $name ($seconds s)"
  # shellcheck disable=SC2086
  if ! "$program" $options -artifact_prefix="$crashes/$name-" "$corpus" >"$work/$name.log" 2>&1; then
    failed=1
    tail -n 60 "$work/$name.log"
    for crash in "$crashes/$name-"*; do
      [ -f "$crash" ] || continue
      echo "reproducer: $crash"
      od -A d -t x1z "$crash" | head -n 40
    done
  else
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+ +DONE)' "$work/$name.log" | tr '\n' ' '
    echo
  fi
done
exit $failed

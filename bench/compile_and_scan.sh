#!/bin/bash
# The nodelist compilation and the tracker's packet scan against the tools users compare them
# with, side by side in one run, best of 5 rounds, each round running both sides in turn:
#   - the first compilation of every net of the 1996 world list NODELIST.362 (shared/data/
#     nodelists), configured as one network and run as cron runs it, against Debian's ifindex
#     (package ifcico) indexing the same list: at most as long. Each net's files are flushed to
#     disk when the net is done; what that costs shows beside it: the same first compilation
#     with the flushes made no-ops (bench/no_flush.cc preloaded). For reference, the compilation
#     again from the next week's NODELIST.003, and both for the largest net, 2:5020, alone. One
#     more first compilation, untimed, under strace counts the file opens (at most 6 per net),
#     the stats and the flushes to disk, and the time spent waiting for the flushes. What the
#     files and their flushes need at the least shows too: net_files_writer, a minimal program,
#     writes the files the compilation left (each net's files, then their flushes in the
#     background, as the compilation does), with the flushes and without; and dd writes as
#     many bytes to one file and flushes it once.
#   - areasum SCAN of 3,000 real packets (made once by shared/tools/make-packets.sh, which needs
#     Debian's crashmail, and kept in the build directory) against packet_reader, a minimal
#     program that opens and reads the same files: at most 1.5 times as long. The scanned
#     figures are checked against the packet maker's expected.csv first.
# A part whose data, program or tool is missing is skipped with the reason (and the package that
# has the tool); nothing is installed. Every data directory stays until the end: a file system
# that has just deleted thousands of files is slower to make new ones, which no side should pay.
#   bench/compile_and_scan.sh BUILD_DIR        (run by bench/run-all.sh)
set -euo pipefail
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
tallyman=$build/billing/tallyman
setup=$build/bench/compile_setup
areasum=$build/tracker/areasum
reader=$build/bench/packet_reader
no_flush=$build/bench/libno_flush.so
writer=$build/bench/net_files_writer
lists=$root/../shared/data/nodelists
maker=$root/../shared/tools/make-packets.sh
ifindex=/usr/lib/ifmail/ifindex
rounds=5
packet_count=3000
compile_limit=1
opens_limit=6
scan_limit=1.5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { date +%s.%N; }
elapsed() { awk -v from="$1" -v to="$(seconds)" 'BEGIN { printf "%.6f", to - from }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }
larger() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b) ? a : b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# What each part needs; a part that cannot run says why.
compile_skip=""
[ -x "$tallyman" ] && [ -x "$setup" ] || compile_skip="$tallyman or $setup is not built"
[ -n "$compile_skip" ] || [ -f "$lists/NODELIST.362" ] && [ -f "$lists/NODELIST.003" ] ||
  compile_skip="no real nodelists in $lists"
index_skip=""
[ -x "$ifindex" ] || index_skip="$ifindex is missing: sudo apt-get install ifcico"
packets=$build/bench/areasum-packets-$packet_count
scan_skip=""
[ -x "$areasum" ] && [ -x "$reader" ] || scan_skip="$areasum or $reader is not built"
if [ -z "$scan_skip" ] && [ ! -f "$packets/expected.csv" ]; then
  if [ ! -x "$maker" ]; then
    scan_skip="no $maker"
  elif ! command -v crashwrite >/dev/null; then
    # The packet maker would install crashmail itself; a benchmark installs nothing.
    scan_skip="crashwrite is missing: sudo apt-get install crashmail"
  else
    # Making the packets takes minutes; the set is kept for later runs.
    rm -rf "$packets"
    "$maker" "$packets" "$packet_count" 1 >/dev/null
  fi
fi

# A fresh data directory (DIR/data) for the nets given (or every net of the list), with only
# NODELIST.362 in its nodelist folder (DIR/nl); nothing of it is timed.
prepare() {
  local dir=$1
  shift
  mkdir -p "$dir/data" "$dir/nl"
  ln -s "$lists/NODELIST.362" "$dir/nl/NODELIST.362"
  "$setup" "$dir/data" "$dir/nl/NODELIST" FIDONET "$@" >/dev/null
  sync
}

# Times tallyman NODELIST TARGET on DIR; prints the seconds. PRELOAD is preloaded when set.
compile() {
  local start
  start=$(seconds)
  TALLYMAN=$1/data LD_PRELOAD=${PRELOAD:-} "$tallyman" NODELIST "$2" </dev/null >/dev/null
  elapsed "$start"
}

# Times the same compilation again from NODELIST.003.
compile_again() {
  ln -s "$lists/NODELIST.003" "$1/nl/NODELIST.003"
  sync
  compile "$1" "$2"
}

if [ -z "$compile_skip" ] && [ -z "$index_skip" ]; then
  mkdir -p "$work/if/nl" "$work/if/out" "$work/if/in"
  ln -s "$lists/NODELIST.362" "$work/if/nl/nodelist.362"
  cat >"$work/if/config" <<EOF
logfile $work/if/log
debugfile $work/if/debug
address 2:999/999
nodelist $work/if/nl/nodelist
outbound $work/if/out
inbound $work/if/in
EOF
fi

if [ -z "$scan_skip" ]; then
  # The figures per tag must be those of expected.csv.
  mkdir -p "$work/scan"
  TALLYMAN=$work/scan "$areasum" "SCAN:$packets" SHOW >"$work/show.txt"
  awk '/^---/ { rows = 1; next } /^ *$/ || /^ +-/ { rows = 0 } rows {
         tag = substr($0, 1, 16); sub(/ +$/, "", tag)
         bytes = substr($0, 17, 13); gsub(/[ ,]/, "", bytes)
         msgs = substr($0, 30, 8); gsub(/[ ,]/, "", msgs)
         print tag "," msgs "," bytes }' "$work/show.txt" | sort >"$work/got.csv"
  tail -n +2 "$packets/expected.csv" | sort >"$work/want.csv"
  if ! cmp -s "$work/got.csv" "$work/want.csv"; then
    fail "scanned figures differ from expected.csv"
    diff "$work/want.csv" "$work/got.csv" | head -20
    scan_skip="the figures are wrong"
  fi
  # Both sides read the packets from the page cache.
  "$reader" "$packets" >/dev/null
fi

best=999999
all_first=$best all_first_worst=0 all_again=$best net_first=$best net_again=$best
unflushed=$best disk_floor=$best written_bytes=0 writer_flushed=$best writer_unflushed=$best
index_time=$best index_worst=0 scan_time=$best scan_worst=0 read_time=$best read_worst=0
for round in $(seq "$rounds"); do
  if [ -z "$compile_skip" ]; then
    if [ -z "$index_skip" ]; then
      rm -f "$work/if/nl/index."*
      sync
      start=$(seconds)
      "$ifindex" -I "$work/if/config"
      took=$(elapsed "$start")
      index_time=$(smaller "$took" "$index_time")
      index_worst=$(larger "$took" "$index_worst")
    fi
    prepare "$work/all$round" "$lists/NODELIST.362"
    took=$(compile "$work/all$round" FIDONET)
    all_first=$(smaller "$took" "$all_first")
    all_first_worst=$(larger "$took" "$all_first_worst")
    [ "$written_bytes" -gt 0 ] || written_bytes=$(du -sb "$work/all$round/data" | cut -f1)
    if [ -x "$writer" ]; then
      for flushes in with without; do
        mkdir "$work/writer-$flushes$round"
        sync
        start=$(seconds)
        if [ "$flushes" = with ]; then
          "$writer" "$work/all$round/data" "$work/writer-$flushes$round"
          writer_flushed=$(smaller "$(elapsed "$start")" "$writer_flushed")
        else
          "$writer" --no-flush "$work/all$round/data" "$work/writer-$flushes$round"
          writer_unflushed=$(smaller "$(elapsed "$start")" "$writer_unflushed")
        fi
      done
    fi
    sync
    start=$(seconds)
    dd if=/dev/zero of="$work/disk-floor" bs=1M count=$((written_bytes / 1048576)) \
      conv=fdatasync status=none
    disk_floor=$(smaller "$(elapsed "$start")" "$disk_floor")
    rm -f "$work/disk-floor"
    all_again=$(smaller "$(compile_again "$work/all$round" FIDONET)" "$all_again")
    if [ -f "$no_flush" ]; then
      prepare "$work/unflushed$round" "$lists/NODELIST.362"
      unflushed=$(smaller "$(PRELOAD=$no_flush compile "$work/unflushed$round" FIDONET)" \
        "$unflushed")
    fi
    prepare "$work/net$round" - 2:5020
    net_first=$(smaller "$(compile "$work/net$round" 2:5020)" "$net_first")
    net_again=$(smaller "$(compile_again "$work/net$round" 2:5020)" "$net_again")
  fi
  if [ -z "$scan_skip" ]; then
    rm -f "$work/scan/AREASUM.DAT"
    start=$(seconds)
    TALLYMAN=$work/scan "$areasum" "SCAN:$packets" >/dev/null
    took=$(elapsed "$start")
    scan_time=$(smaller "$took" "$scan_time")
    scan_worst=$(larger "$took" "$scan_worst")
    start=$(seconds)
    "$reader" "$packets" >/dev/null
    took=$(elapsed "$start")
    read_time=$(smaller "$took" "$read_time")
    read_worst=$(larger "$took" "$read_worst")
  fi
done

if [ -n "$compile_skip" ]; then
  echo "compile: skipped: $compile_skip"
else
  # The last round's log: every net compiled twice, every entry of each week counted.
  log=$work/all$rounds/data/TALLYMAN.LOG
  nets=$(($(grep -c "systems scanned" "$log" || true) / 2))
  summary() { awk -v week="$1" '/ > Processed/ { n++ } n == week && /systems scanned/ { s += $2 }
                                END { print s + 0 }' "$log"; }
  entries_first=$(summary 1)
  entries_again=$(summary 2)
  if [ "$nets" -lt 800 ] || [ "$entries_first" -lt 33000 ]; then
    fail "the whole network compiled $nets nets, $entries_first entries"
  fi
  printf 'first compile of the whole network, %d nets of NODELIST.362 (%d entries): %.3f s' \
    "$nets" "$entries_first" "$all_first"
  if [ -n "$index_skip" ]; then
    printf '\n  no comparison: %s\n' "$index_skip"
  else
    compile_ratio=$(ratio "$all_first" "$index_time")
    printf '; ifindex %.3f s; ratio %s (limit %s)\n' "$index_time" "$compile_ratio" \
      "$compile_limit"
    printf '  best of %d; slowest round: compile %.3f s, ifindex %.3f s\n' "$rounds" \
      "$all_first_worst" "$index_worst"
    above "$compile_ratio" "$compile_limit" &&
      fail "the first compilation takes more than $compile_limit times ifindex"
  fi
  if [ -f "$no_flush" ]; then
    printf '  the same without its flushes to disk: %.3f s' "$unflushed"
    [ -n "$index_skip" ] || printf '; ratio to ifindex %s' "$(ratio "$unflushed" "$index_time")"
    printf '; the flushes cost %.3f s\n' "$(awk -v a="$all_first" -v b="$unflushed" \
      'BEGIN { print a - b }')"
  fi
  if [ -x "$writer" ]; then
    printf '  its files written by net_files_writer: with the same flushes %.3f s, without %.3f s' \
      "$writer_flushed" "$writer_unflushed"
    [ -n "$index_skip" ] ||
      printf '; ratios to ifindex %s and %s' "$(ratio "$writer_flushed" "$index_time")" \
        "$(ratio "$writer_unflushed" "$index_time")"
    printf '\n'
  fi
  printf '  its %d MB written and flushed once by dd alone: %.3f s' \
    "$((written_bytes / 1048576))" "$disk_floor"
  [ -n "$index_skip" ] || printf '; ratio to ifindex %s' "$(ratio "$disk_floor" "$index_time")"
  printf '\n'
  printf '  again from NODELIST.003 (%d entries): %.3f s; 2:5020 alone: first %.3f s, again %.3f s\n' \
    "$entries_again" "$all_again" "$net_first" "$net_again"
  if command -v strace >/dev/null; then
    prepare "$work/traced" "$lists/NODELIST.362"
    TALLYMAN=$work/traced/data strace -f -c -w -o "$work/strace.txt" \
      -e trace=open,openat,creat,stat,lstat,fstat,newfstatat,statx,access,faccessat,faccessat2,fsync,fdatasync,syncfs,io_submit,io_getevents,io_destroy \
      "$tallyman" NODELIST FIDONET </dev/null >/dev/null
    count() { awk -v names="$1" 'BEGIN { split(names, n, ","); for (i in n) want[n[i]] = 1 }
                                 want[$NF] { s += $4 } END { print s + 0 }' "$work/strace.txt"; }
    opens=$(count open,openat,creat)
    stats=$(count stat,lstat,fstat,newfstatat,statx,access,faccessat,faccessat2)
    # A flush is started by fsync, fdatasync or syncfs, or in the background by io_submit;
    # the program waits for it there, or in io_getevents and io_destroy.
    flushes=$(count fsync,fdatasync,syncfs,io_submit)
    flush_seconds=$(awk '$NF ~ /^(fsync|fdatasync|syncfs|io_getevents|io_destroy)$/ { s += $2 }
                         END { print s + 0 }' \
      "$work/strace.txt")
    per_net() { awk -v n="$1" -v nets="$nets" 'BEGIN { printf "%.2f", n / nets }'; }
    printf '  per net of a first compile (strace, the run%s fixed files included): ' "'s"
    printf '%s file opens (limit %d), %s stats, %s flushes to disk; waited for the flushes %.3f s\n' \
      "$(per_net "$opens")" "$opens_limit" "$(per_net "$stats")" "$(per_net "$flushes")" \
      "$flush_seconds"
    above "$(per_net "$opens")" "$opens_limit" &&
      fail "a first compilation opens files more than $opens_limit times per net"
  else
    echo "  no file counts: strace is missing: sudo apt-get install strace"
  fi
fi

if [ -n "$scan_skip" ]; then
  echo "tracker scan: skipped: $scan_skip"
else
  bytes=$(du -cb "$packets"/*.PKT | tail -1 | cut -f1)
  scan_ratio=$(ratio "$scan_time" "$read_time")
  printf 'areasum SCAN of %d packets (%d bytes): %.3f s; packet_reader %.3f s; ratio %s (limit %s)\n' \
    "$packet_count" "$bytes" "$scan_time" "$read_time" "$scan_ratio" "$scan_limit"
  printf '  best of %d; slowest round: scan %.3f s, packet_reader %.3f s\n' "$rounds" \
    "$scan_worst" "$read_worst"
  above "$scan_ratio" "$scan_limit" &&
    fail "the scan takes more than $scan_limit times the minimal reader"
fi
exit "$failed"

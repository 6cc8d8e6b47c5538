#!/bin/bash
# Nodelist compilation against the real world lists of shared/data/nodelists: the largest net of
# NODELIST.362 (2:5020) and every net of it configured as one network, each compiled first from
# NODELIST.362 and then again from the next week's NODELIST.003, run as cron runs it. The first
# compilation of the whole network must take at most 2 times what Debian's ifindex (package
# ifcico) takes merely to index the same list, measured side by side; best of 5 rounds each.
# The times include the flush to disk of every net's node file, index and report at the end of
# the net (three flushes per net, about 2,700 for the whole network), and the flushes are counted
# and shown beside them.
#   bench/compile_nodelist.sh BUILD_DIR        (run by bench/run-all.sh)
set -euo pipefail
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
tallyman=$build/billing/tallyman
setup=$build/bench/compile_setup
lists=$root/../shared/data/nodelists
ifindex=/usr/lib/ifmail/ifindex
rounds=5
limit=2

[ -x "$tallyman" ] && [ -x "$setup" ] || { echo "skipped: $tallyman or $setup is not built"; exit 0; }
[ -f "$lists/NODELIST.362" ] && [ -f "$lists/NODELIST.003" ] ||
  { echo "skipped: no real nodelists in $lists"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/nl" "$work/if" "$work/if/nl" "$work/if/out" "$work/if/in"
ln -s "$lists/NODELIST.362" "$work/if/nl/nodelist.362"
cat > "$work/if/config" <<EOF
logfile $work/if/log
debugfile $work/if/debug
address 2:999/999
nodelist $work/if/nl/nodelist
outbound $work/if/out
inbound $work/if/in
EOF

seconds() { date +%s.%N; }
elapsed() { awk -v from="$1" -v to="$(seconds)" 'BEGIN { printf "%.6f", to - from }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }

# A fresh data directory for the nets given (or every net of the list), with only NODELIST.362
# in the nodelist folder; nothing of it is timed.
prepare() {
  rm -rf "$work/data" "$work/nl/NODELIST.003"
  mkdir "$work/data"
  ln -sf "$lists/NODELIST.362" "$work/nl/NODELIST.362"
  "$setup" "$work/data" "$work/nl/NODELIST" FIDONET "$@" > /dev/null
  sync
}

# Times tallyman NODELIST with the target given; prints the seconds.
compile() {
  local start
  start=$(seconds)
  TALLYMAN=$work/data "$tallyman" NODELIST "$1" < /dev/null > /dev/null
  elapsed "$start"
}

net_first=999999 net_again=999999 all_first=999999 all_again=999999 index_time=999999
for _ in $(seq "$rounds"); do
  prepare - 2:5020
  net_first=$(smaller "$(compile 2:5020)" "$net_first")
  ln -s "$lists/NODELIST.003" "$work/nl/NODELIST.003"
  sync
  net_again=$(smaller "$(compile 2:5020)" "$net_again")

  if [ -x "$ifindex" ]; then
    rm -f "$work/if/nl/index."*
    sync
    start=$(seconds)
    "$ifindex" -I "$work/if/config"
    index_time=$(smaller "$(elapsed "$start")" "$index_time")
  fi

  prepare "$lists/NODELIST.362"
  all_first=$(smaller "$(compile FIDONET)" "$all_first")
  ln -s "$lists/NODELIST.003" "$work/nl/NODELIST.003"
  sync
  all_again=$(smaller "$(compile FIDONET)" "$all_again")
done

# The last round's log: every net compiled twice, every entry of each week counted.
log=$work/data/TALLYMAN.LOG
nets=$(grep -c "systems scanned" "$log" || true)
summary() { awk -v week="$1" '/ > Processed/ { n++ } n == week && /systems scanned/ { s += $2 }
                              END { print s + 0 }' "$log"; }
entries_first=$(summary 1)
entries_again=$(summary 2)
nets=$((nets / 2))
if [ "$nets" -lt 800 ] || [ "$entries_first" -lt 33000 ]; then
  echo "FAIL: the whole network compiled $nets nets, $entries_first entries"
  exit 1
fi

printf 'compile of 2:5020 (729 entries): NODELIST.362 %.3f s, recompile from NODELIST.003 %.3f s\n' \
  "$net_first" "$net_again"
printf 'compile of the whole network (%d nets): NODELIST.362 (%d entries) %.3f s, ' \
  "$nets" "$entries_first" "$all_first"
printf 'recompile from NODELIST.003 (%d entries) %.3f s\n' "$entries_again" "$all_again"
# The flushes to disk in one more, untimed, first compilation of the whole network.
if command -v strace >/dev/null; then
  prepare "$lists/NODELIST.362"
  TALLYMAN=$work/data strace -f -c -e trace=fsync -o "$work/fsync.txt" \
    "$tallyman" NODELIST FIDONET < /dev/null > /dev/null
  flushes=$(awk '$NF == "fsync" { print $4 }' "$work/fsync.txt")
  printf 'flushes to disk in that first compile: %d (%.1f per net)\n' "${flushes:-0}" \
    "$(awk -v f="${flushes:-0}" -v n="$nets" 'BEGIN { print f / n }')"
fi
if [ ! -x "$ifindex" ]; then
  echo "no comparison: $ifindex is missing: sudo apt-get install ifcico"
  exit 0
fi
ratio=$(awk -v ours="$all_first" -v theirs="$index_time" 'BEGIN { printf "%.2f", ours / theirs }')
printf 'ifindex of NODELIST.362: %.3f s; first compile / ifindex %s (limit %d)\n' \
  "$index_time" "$ratio" "$limit"
if awk -v ratio="$ratio" -v limit="$limit" 'BEGIN { exit !(ratio > limit) }'; then
  echo "FAIL: the first compilation of the network takes more than $limit times ifindex"
  exit 1
fi

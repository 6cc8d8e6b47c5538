#!/bin/bash
# The packet scan's cost must be the reading of the packets: times `areasum SCAN:DIR` over 5,000
# real one-message packets against `cat DIR/*.PKT > /dev/null` and fails above 3 times the cat
# time. Checks the scanned figures against the packet maker's expected.csv first.
#   bench/areasum_scan.sh BUILD_DIR        (run by bench/run-all.sh)
set -euo pipefail
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
areasum=$(cd "$build" && pwd)/tracker/areasum
maker=$root/../shared/tools/make-packets.sh
count=5000
limit=3

[ -x "$areasum" ] || { echo "skipped: $areasum is not built"; exit 0; }
[ -x "$maker" ] || { echo "skipped: no $maker"; exit 0; }
# The packet maker needs Debian's crashmail; a benchmark installs nothing itself.
if ! command -v crashwrite >/dev/null; then
  echo "skipped: crashwrite is missing: sudo apt-get install crashmail"
  exit 0
fi

# Making the packets takes minutes; the set is kept in the build directory for later runs.
packets=$(cd "$build" && pwd)/bench/areasum-packets-$count
if [ ! -f "$packets/expected.csv" ]; then
  rm -rf "$packets"
  "$maker" "$packets" "$count" 1 >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The figures per tag must be those of expected.csv.
TALLYMAN=$work "$areasum" "SCAN:$packets" SHOW > "$work/show.txt"
awk '/^---/ { rows = 1; next } /^ *$/ || /^ +-/ { rows = 0 } rows {
       tag = substr($0, 1, 16); sub(/ +$/, "", tag)
       bytes = substr($0, 17, 13); gsub(/[ ,]/, "", bytes)
       msgs = substr($0, 30, 8); gsub(/[ ,]/, "", msgs)
       print tag "," msgs "," bytes }' "$work/show.txt" | sort > "$work/got.csv"
tail -n +2 "$packets/expected.csv" | sort > "$work/want.csv"
if ! cmp -s "$work/got.csv" "$work/want.csv"; then
  echo "FAIL: scanned figures differ from expected.csv"
  diff "$work/want.csv" "$work/got.csv" | head -20
  exit 1
fi

seconds() { date +%s.%N; }
elapsed() { awk -v from="$1" -v to="$(seconds)" 'BEGIN { printf "%.6f", to - from }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }
best_cat=999999
best_scan=999999
cat "$packets"/*.PKT > /dev/null  # both runs read from the page cache
for _ in 1 2 3 4 5; do
  start=$(seconds)
  cat "$packets"/*.PKT > /dev/null
  best_cat=$(smaller "$(elapsed "$start")" "$best_cat")

  rm -f "$work/AREASUM.DAT"
  start=$(seconds)
  TALLYMAN=$work "$areasum" "SCAN:$packets" > /dev/null
  best_scan=$(smaller "$(elapsed "$start")" "$best_scan")
done

bytes=$(du -cb "$packets"/*.PKT | tail -1 | cut -f1)
ratio=$(awk -v scan="$best_scan" -v cat="$best_cat" 'BEGIN { printf "%.2f", scan / cat }')
printf 'areasum SCAN of %d packets (%d bytes): %.3f s; cat: %.3f s; ratio %s (limit %d)\n' \
  "$count" "$bytes" "$best_scan" "$best_cat" "$ratio" "$limit"
if awk -v ratio="$ratio" -v limit="$limit" 'BEGIN { exit !(ratio > limit) }'; then
  echo "FAIL: the scan takes more than $limit times the reading of its packets"
  exit 1
fi

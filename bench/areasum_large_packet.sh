#!/bin/bash
# One large packet must cost no more memory than a small one: `areasum SCAN` of a packet of
# SIZE_MB megabytes (default 1024; 1 MB messages) under a virtual-memory limit far below the
# packet's size, timed against `cat` of the packet. Fails when the scan runs out of memory,
# miscounts, or takes more than 3 times the reading of the packet.
#   bench/areasum_large_packet.sh BUILD_DIR [SIZE_MB]        (run by bench/run-all.sh)
set -euo pipefail
build=${1:-build/release}
size_mb=${2:-1024}
memory_limit_kb=$((128 * 1024))
limit=3
areasum=$(cd "$build" && pwd)/tracker/areasum
[ -x "$areasum" ] || { echo "skipped: $areasum is not built"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/data"
python3 - "$work/in/BIG.PKT" "$size_mb" <<'PY'
import struct, sys
path, size_mb = sys.argv[1], int(sys.argv[2])
header = bytearray(58)
struct.pack_into("<HHH", header, 10, 12, 30, 0)
struct.pack_into("<H", header, 18, 2)
text = b"AREA:BIG.ECHO\r" + b"x" * (1024 * 1024 - 100) + b"\r"
message = struct.pack("<H", 2) + bytes(32) + b"All\0Sysop\0Subject\0" + text + b"\0"
with open(path, "wb") as out:
    out.write(header)
    for _ in range(size_mb):
        out.write(message)
    out.write(b"\0\0")
print(len(message), file=open(path + ".size", "w"))
PY
message_size=$(cat "$work/in/BIG.PKT.size")
rm "$work/in/BIG.PKT.size"

seconds() { date +%s.%N; }
cat "$work/in/BIG.PKT" > /dev/null
start=$(seconds)
cat "$work/in/BIG.PKT" > /dev/null
cat_time=$(awk -v from="$start" -v to="$(seconds)" 'BEGIN { printf "%.3f", to - from }')

start=$(seconds)
if ! (ulimit -v "$memory_limit_kb"; TALLYMAN=$work/data "$areasum" "SCAN:$work/in" SHOW \
      > "$work/show.txt" 2>&1); then
  echo "FAIL: areasum SCAN of a $size_mb MB packet under a $((memory_limit_kb / 1024)) MB limit"
  cat "$work/show.txt"
  exit 1
fi
scan_time=$(awk -v from="$start" -v to="$(seconds)" 'BEGIN { printf "%.3f", to - from }')

if ! grep -q "Processing BIG.PKT *$size_mb counted in" "$work/show.txt"; then
  echo "FAIL: the packet's $size_mb messages were not counted"
  cat "$work/show.txt"
  exit 1
fi
expected_bytes=$((size_mb * message_size))
if ! tr -d ',' < "$work/show.txt" | grep -q "^BIG.ECHO *$expected_bytes "; then
  echo "FAIL: BIG.ECHO does not hold $expected_bytes bytes"
  cat "$work/show.txt"
  exit 1
fi
ratio=$(awk -v scan="$scan_time" -v cat="$cat_time" 'BEGIN { printf "%.2f", scan / cat }')
printf 'areasum SCAN of one %d MB packet under a %d MB memory limit: %s s; cat: %s s; ratio %s (limit %d)\n' \
  "$size_mb" "$((memory_limit_kb / 1024))" "$scan_time" "$cat_time" "$ratio" "$limit"
if awk -v ratio="$ratio" -v limit="$limit" 'BEGIN { exit !(ratio > limit) }'; then
  echo "FAIL: the scan takes more than $limit times the reading of its packet"
  exit 1
fi

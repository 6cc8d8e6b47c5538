#!/bin/bash
# A hostile peer's packet as it was found: one message of about 2.2 GB of one letter in echo
# BOATS (a real packet, written by Debian's crashwrite, package crashmail), then a few ordinary
# messages (shared/tools/make-packets.sh). Two runs of `areasum SCAN SHOW`, each followed by a
# later scan without the hostile packet:
#   - BOATS known from an earlier scan: its byte counter stays at 2,147,483,647;
#   - AREASUM.DAT full (16 MiB) and BOATS new, so that its traffic goes to /OTHER ECHOS/: that
#     record's counter stays at the limit.
# Each time the run exits 0, the ordinary echos are counted and saved, TALLYMAN.LOG names the
# held echo on one line, and the later scan exits 0 too. Not timed and not run by run-all.sh:
# it writes about 4.5 GB and takes a minute; run it by hand after a change to the scan.
#   bench/areasum_counter_limit.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
areasum=$(cd "$build" && pwd)/tracker/areasum
maker=$root/../shared/tools/make-packets.sh
[ -x "$areasum" ] || { echo "skipped: $areasum is not built"; exit 0; }
[ -x "$maker" ] || { echo "skipped: no $maker"; exit 0; }
command -v crashwrite >/dev/null ||
  { echo "skipped: crashwrite is missing: sudo apt-get install crashmail"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/hostile" "$work/known" "$work/later"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The ordinary packets, named to come after the hostile one.
"$maker" "$work/ordinary" 8 3 >/dev/null
for packet in "$work/ordinary"/*.PKT; do cp "$packet" "$work/hostile/zz-$(basename "$packet")"; done
one_letter=$work/one-letter.txt
head -c 2200000000 /dev/zero | tr '\0' x > "$one_letter"
write() {  # write DIRECTORY TEXT
  crashwrite DIR "$1" FROMNAME "Hostile Peer" FROMADDR 2:250/66 TONAME All TOADDR 2:250/1 \
    SUBJECT traffic AREA BOATS ORIGIN "a peer" TEXT "$2" >/dev/null
}
write "$work/hostile" "$one_letter"
rm "$one_letter"
printf 'An ordinary message.\n' > "$work/small.txt"
write "$work/known" "$work/small.txt"
write "$work/later" "$work/small.txt"
echo "hostile packet: $(stat -c %s "$work/hostile"/[0-9]*.pkt) bytes"

# Every ordinary echo's messages as saved, from the summary: tag and message count.
ordinary_counts() {
  tail -n +2 "$work/ordinary/expected.csv" | cut -d, -f1,2 | sort
}
saved_counts() {  # saved_counts SUMMARY MESSAGES_BEFORE
  tr -d ',' < "$1" | awk -v before="$2" 'NF == 6 && $1 != "BOATS" && $1 !~ /^E[0-9]/ &&
    $1 !~ /^F+$/ && $1 !~ /ECHOS:|Average|^\/OTHER/ && $2 ~ /^[0-9]+$/ { print $1 "," $3 - before }' |
    sort
}

run_case() {  # run_case NAME HELD_TAG MESSAGES_BEFORE
  local name=$1 held=$2 before=$3 data=$work/data-$1 status
  echo "== $name"
  set +e
  TALLYMAN=$data "$areasum" "SCAN:$work/hostile" SHOW > "$work/$name.txt" 2>&1
  status=$?
  set -e
  sed -n '/^ECHO TAGNAME/,$p' "$work/$name.txt" | grep -E "^(BOATS|/OTHER|ECHO|---| )|ECHOS:" || true
  [ "$status" -eq 0 ] || fail "$name: areasum exited $status: $(grep Error "$work/$name.txt")"
  tr -d ',' < "$work/$name.txt" | grep -q "^$held *2147483647 " ||
    fail "$name: $held does not stand at 2,147,483,647 bytes"
  [ "$(saved_counts "$work/$name.txt" "$before")" = "$(ordinary_counts)" ] ||
    fail "$name: the ordinary echos were not all counted"
  local lines
  lines=$(grep -c "at the counter limit" "$data/TALLYMAN.LOG" || true)
  [ "$lines" -eq 1 ] || fail "$name: $lines log lines name the counter limit"
  grep "AREASUM" "$data/TALLYMAN.LOG" | sed 's/^/  log: /'
  set +e
  TALLYMAN=$data "$areasum" "SCAN:$work/later" > "$work/$name-later.txt" 2>&1
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "$name: the later scan exited $status"
  echo "  later scan: exit $status"
}

mkdir "$work/data-known-echo"
TALLYMAN=$work/data-known-echo "$areasum" "SCAN:$work/known" > /dev/null
run_case known-echo BOATS 0

# A full AREASUM.DAT that knows every ordinary echo (one message each) but not BOATS.
mkdir "$work/data-full-file"
python3 - "$work/data-full-file/AREASUM.DAT" "$work/ordinary/expected.csv" <<'PY'
import struct, sys, datetime
path, expected = sys.argv[1], sys.argv[2]
today = datetime.date.today()
# Day 1 is 01-01-1900, and 1900 counts as a leap year.
start_day = (datetime.date(1900 + today.year % 100, today.month, today.day)
             - datetime.date(1900, 1, 1)).days + 2
bound = 16 * 1024 * 1024
data = bytearray(struct.pack("<i", start_day))
def record(tag):
    return b"\x01" + tag + b"\x00" + struct.pack("<ii", 1, 1)
for line in open(expected).read().splitlines()[1:]:
    data += record(line.split(",")[0].encode())
i = 0
while len(data) + 90 <= bound - 200:
    tag = b"E%d" % i
    data += record(tag + b"X" * (80 - len(tag)))
    i += 1
data += record(b"F" * (bound - 5 - 10 - len(data)))
open(path, "wb").write(data)
PY
run_case full-file "/OTHER ECHOS/" 1

[ "$failed" -eq 0 ] && echo "areasum kept counting past a 2.2 GB message: both cases held"
exit "$failed"

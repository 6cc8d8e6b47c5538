#!/bin/bash
# Same bytes before and after a change that must not change behaviour: builds BASE_REV (default
# c8b8da9, the tree before the billing program moved into folders) in a temporary git worktree
# and the current tree, both as release builds, runs both on the same inputs and compares every
# file they write, byte for byte:
#   - a whole-world compilation of NODELIST.362 (every net configured as one network, as
#     bench/compile_and_scan.sh sets it up), then of the next week's NODELIST.003;
#   - the four report programs on the result (default net and 2:5020);
#   - areasum SCAN over copies of the real packets, then SHOW.
# Clock times (hh:mm:ss) in the files and outputs are masked before comparing, because the two
# runs happen seconds apart; everything else must be equal.
#   bench/compare-outputs.sh [BASE_REV]       (not part of CI: two release builds take minutes)
set -euo pipefail
base_rev=${1:-c8b8da9}
root=$(cd "$(dirname "$0")/.." && pwd)
data=$root/../shared/data
lists=$data/nodelists
packets=$data/packets

[ -f "$lists/NODELIST.362" ] && [ -f "$lists/NODELIST.003" ] && [ -d "$packets" ] ||
  { echo "skipped: no real nodelists and packets in $data"; exit 0; }

work=$(mktemp -d)
cleanup() {
  git -C "$root" worktree remove --force "$work/base-src" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

targets="tallyman tmr-0001 tmr-0002 tmr-0003 tmr-0004 areasum compile_setup"
# Builds the programs of a source tree into build_dir (release settings, no test binaries).
build() {
  local source=$1 build_dir=$2
  cmake -S "$source" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$build_dir" --target $targets >/dev/null
}

echo "building $base_rev and the current tree (release)..."
git -C "$root" worktree add --detach "$work/base-src" "$base_rev" >/dev/null 2>&1
build "$work/base-src" "$work/base-build"
build "$root" "$work/current-build"

# Runs every program of one build on fresh copies of the inputs; everything lands in out_dir.
run_all() {
  local build_dir=$1 out=$2
  local tallyman=$build_dir/billing/tallyman
  mkdir -p "$out/data" "$out/nl" "$out/packets" "$out/stdout"
  ln -s "$lists/NODELIST.362" "$out/nl/NODELIST.362"
  "$build_dir/bench/compile_setup" "$out/data" "$out/nl/NODELIST" FIDONET \
    "$lists/NODELIST.362" >"$out/stdout/setup.txt"
  TALLYMAN=$out/data "$tallyman" NODELIST FIDONET </dev/null >"$out/stdout/compile-362.txt" 2>&1
  ln -s "$lists/NODELIST.003" "$out/nl/NODELIST.003"
  TALLYMAN=$out/data "$tallyman" NODELIST FIDONET </dev/null >"$out/stdout/compile-003.txt" 2>&1
  for report in tmr-0001 tmr-0002 tmr-0003 tmr-0004; do
    TALLYMAN=$out/data "$build_dir/reports/$report" </dev/null \
      >"$out/stdout/$report-default.txt" 2>&1 || echo "exit $?" >>"$out/stdout/$report-default.txt"
    for written in "$out"/data/TMR-*.TXT; do
      [ -e "$written" ] && mv "$written" "$out/data/$(basename "$written" .TXT)-default.TXT"
    done
    TALLYMAN=$out/data "$build_dir/reports/$report" 2:5020 </dev/null \
      >"$out/stdout/$report-5020.txt" 2>&1 || echo "exit $?" >>"$out/stdout/$report-5020.txt"
  done
  for folder in "$packets"/*/; do
    local name
    name=$(basename "$folder")
    cp -r "$folder" "$out/packets/$name"
    TALLYMAN=$out/data "$build_dir/tracker/areasum" "SCAN:$out/packets/$name" </dev/null \
      >"$out/stdout/areasum-$name.txt" 2>&1 || echo "exit $?" >>"$out/stdout/areasum-$name.txt"
  done
  TALLYMAN=$out/data "$build_dir/tracker/areasum" SHOW </dev/null >"$out/stdout/areasum-show.txt" \
    2>&1 || echo "exit $?" >>"$out/stdout/areasum-show.txt"
}

echo "running both on the same inputs..."
run_all "$work/base-build" "$work/base"
run_all "$work/current-build" "$work/current"

# The run's own folder name appears in outputs that print paths; it is the one expected difference
# besides clock times.
masked() { sed -e 's/[0-2][0-9]:[0-5][0-9]:[0-5][0-9]/hh:mm:ss/g' -e "s|$2|RUN|g" "$1"; }

files=0 same=0 same_but_times=0 differ=0
while IFS= read -r relative; do
  files=$((files + 1))
  base_file=$work/base/$relative current_file=$work/current/$relative
  if [ ! -f "$current_file" ]; then
    echo "DIFFERS: $relative is written only by $base_rev"
    differ=$((differ + 1))
  elif cmp -s "$base_file" "$current_file"; then
    same=$((same + 1))
  elif cmp -s <(masked "$base_file" "$work/base") <(masked "$current_file" "$work/current"); then
    same_but_times=$((same_but_times + 1))
  else
    echo "DIFFERS: $relative"
    cmp "$base_file" "$current_file" | head -1 || true
    differ=$((differ + 1))
  fi
done < <(cd "$work/base" && find data stdout -type f | sort)
while IFS= read -r relative; do
  if [ ! -f "$work/base/$relative" ]; then
    echo "DIFFERS: $relative is written only by the current tree"
    differ=$((differ + 1))
  fi
done < <(cd "$work/current" && find data stdout -type f | sort)

echo "$files files compared: $same byte for byte the same, $same_but_times the same but for" \
  "clock times, $differ different"
[ "$differ" -eq 0 ]

#!/bin/sh
# Runs every benchmark against a release build: bench/run-all.sh build/release
# It installs nothing: a benchmark whose tool or library is missing is skipped with the package
# to install. compare-outputs.sh is a tool of its own (two release builds), and
# areasum_counter_limit.sh (untimed, 4.5 GB written) is run by hand; neither is run here.
set -eu
build=${1:-build/release}
here=$(dirname "$0")
if ! ls "$build"/bench/*_bench >/dev/null 2>&1; then
  echo "== Google Benchmark programs skipped: Google Benchmark is missing:" \
    "sudo apt-get install libbenchmark-dev, then make bench again"
fi
for program in "$build"/bench/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program"
done
for script in "$here"/*.sh; do
  case $(basename "$script") in run-all.sh | compare-outputs.sh | areasum_counter_limit.sh) continue ;; esac
  echo "== $(basename "$script")"
  "$script" "$build"
done

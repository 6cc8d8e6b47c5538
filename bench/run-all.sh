#!/bin/sh
# Runs every benchmark against a release build: bench/run-all.sh build/release
set -eu
build=${1:-build/release}
here=$(dirname "$0")
for program in "$build"/bench/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program"
done
for script in "$here"/*.sh; do
  case $(basename "$script") in run-all.sh) continue ;; esac
  echo "== $(basename "$script")"
  "$script" "$build"
done

#!/usr/bin/env bash
# Counts the instructions of one recalculation under callgrind, for the example as it stands
# and for a keystroke that changes row 2's economy (bench/recalculate_count.cpp): the count per
# recalculation, then where they go (callgrind_annotate: each function with everything it calls,
# over all the runs). Instruction counts do not move with the machine's load as times do, so they show what a
# change removed. Builds a Release build with debug information in BUILD_DIR (default
# build-prof/); with OUT_DIR, keeps the callgrind files there for callgrind_annotate.
# Usage: profile-recalculate.sh [BUILD_DIR [OUT_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/install-packages.sh valgrind
build=${1:-build-prof}
out=${2:-}
runs=2000
top=25

log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$log" "$work"' EXIT
{
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
    -DMIRNAVO_BUILD_APP=OFF -DMIRNAVO_BUILD_TESTS=OFF &&
    cmake --build "$build" --target recalculate_count
} >"$log" 2>&1 || { cat "$log" >&2; exit 1; }

for case in example keystroke; do
  file=$work/callgrind.$case.out
  valgrind --tool=callgrind --callgrind-out-file="$file" \
    --toggle-collect='*RunRecalculations*' \
    "$build/bench/recalculate_count" "$case" "$runs" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  [ -n "$out" ] && mkdir -p "$out" && cp "$file" "$out/"
  total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$file")
  echo "== $case: $((total / runs)) instructions per recalculation"
  # Each function with everything it calls, for all the runs together.
  callgrind_annotate --inclusive=yes "$file" | sed -n "/Ir *file:function/,\$p" | head -n "$((top + 2))"
done

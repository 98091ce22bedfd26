#!/usr/bin/env bash
# Times one recalculation natively and in WebAssembly, against the goals of the core in
# WebAssembly at most 1.3 times the native time and through web/core.js at most 1.5 times;
# nothing is checked here, the figures are for reading:
#   native             bench/recalculate_timing.cpp, built in build-release/
#   wasm, node         the same program in WebAssembly under node
#   core.js, node      through web/core.js as the page calls it (bench/web_recalculate_bench.mjs)
#   wasm, Chromium     the timing program in a page in headless Chromium
#   core.js, Chromium  through web/core.js in the built page
# (bench/web_recalculate_browser.mjs runs both in Chromium).
# A shared machine's speed drifts from one moment to the next, and its processors
# differ too: the programs take turns, ROUNDS times (default 5), and each figure is set
# against the native one of its own round. All run on one processor, in Chromium the page's main
# thread, with Chromium's other threads and processes on the others (on the same processor they
# would take turns with the page and slow it down). Each program times batches of recalculations
# and reports its median batch and its fastest (the one that other work disturbed least); the
# table shows the medians, the summary both.
# Usage: bench-web.sh [ROUNDS]. Builds what it needs in build-release/ and build-web/.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-5}

# The builds' output goes to a log, shown only when a build fails.
log=$(mktemp)
times=$(mktemp)
trap 'rm -f "$log" "$times"' EXIT
build() { "$@" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }; }
build bash tools/build-web.sh
build cmake -S . -B build-web -DMIRNAVO_BUILD_BENCHMARKS=ON
build cmake --build build-web --target recalculate_timing mirnavo_site -j "$(nproc)"
build cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
build cmake --build build-release --target recalculate_timing -j "$(nproc)"
build bash tools/lib/web-node-modules.sh

# The processor that the programs, and the page's thread in Chromium, run on.
pin=()
processor=()
if [ "$(nproc)" -gt 1 ] && command -v taskset >/dev/null; then
  processor=("$(($(nproc) - 1))")
  pin=(taskset -c "${processor[0]}")
fi
# The nanoseconds of wall time that a timing program prints: its median batch, then its fastest.
wall_time() {
  "$@" | sed -n 's/.* \([0-9]*\) ns wall time, \([0-9]*\) ns fastest batch.*/\1 \2/p'
}

for ((r = 1; r <= rounds; r++)); do
  echo "$(wall_time "${pin[@]}" build-release/bench/recalculate_timing)" \
    "$(wall_time "${pin[@]}" node --no-experimental-fetch build-web/bench/recalculate_timing.js)" \
    "$(wall_time "${pin[@]}" node bench/web_recalculate_bench.mjs build-web/web/module)" \
    "$(wall_time node bench/web_recalculate_browser.mjs core "${processor[@]}")" \
    "$(wall_time node bench/web_recalculate_browser.mjs core.js "${processor[@]}")" >>"$times"
done

awk -v rounds="$rounds" '
  function median(values, n,    sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = values[i]
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
        t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
      }
    return sorted[int((n + 1) / 2)]
  }
  BEGIN {
    name[2] = "wasm, node"; name[3] = "core.js, node"
    name[4] = "wasm, Chromium"; name[5] = "core.js, Chromium"
    printf "%-6s %10s", "round", "native"
    for (k = 2; k <= 5; k++) printf " %19s", name[k]
    printf "\n"
  }
  # Fields 2k - 1 and 2k: the median and the fastest batch of program k.
  {
    native[NR] = $1
    fastest_native[NR] = $2
    line = sprintf("%-6d %7d ns", NR, $1)
    for (k = 2; k <= 5; k++) {
      ratio[k, NR] = $(2 * k - 1) / $1
      fastest_ratio[k, NR] = $(2 * k) / $2
      line = line sprintf(" %9d ns %6.2f×", $(2 * k - 1), ratio[k, NR])
    }
    print line
  }
  function summary(what, ratios, natives,    k, r, values, lowest, highest) {
    printf "%s, median over %d rounds (goals: wasm at most 1.3×, core.js at most 1.5× native):\n", what, rounds
    printf "  %-18s %d ns\n", "native", median(natives, NR)
    for (k = 2; k <= 5; k++) {
      lowest = highest = ratios[k, 1]
      for (r = 1; r <= NR; r++) {
        values[r] = ratios[k, r]
        if (values[r] < lowest) lowest = values[r]
        if (values[r] > highest) highest = values[r]
      }
      printf "  %-18s %.2f× native (%.2f to %.2f)\n", name[k], median(values, NR), lowest, highest
    }
  }
  END {
    summary("median batches", ratio, native)
    summary("fastest batches", fastest_ratio, fastest_native)
  }' "$times"

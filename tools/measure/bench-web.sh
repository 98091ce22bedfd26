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

python3 - "$times" <<'PY'
import statistics, sys
names = ["wasm, node", "core.js, node", "wasm, Chromium", "core.js, Chromium"]
# Each round's line: the median and the fastest batch of each program, native first.
rounds = [[int(v) for v in line.split()] for line in open(sys.argv[1])]
print(f"{'round':6s} {'native':>10s}" + "".join(f" {name:>19s}" for name in names))
for r, times in enumerate(rounds, 1):
    print(f"{r:<6d} {times[0]:7d} ns" + "".join(
        f" {times[2 * k]:9d} ns {times[2 * k] / times[0]:6.2f}×" for k in range(1, 5)))
for what, column in (("median batches", 0), ("fastest batches", 1)):
    print(f"{what}, median over {len(rounds)} rounds (goals: wasm at most 1.3×, core.js at most 1.5× native):")
    print(f"  {'native':18s} {statistics.median(t[column] for t in rounds):.0f} ns")
    for k, name in enumerate(names, 1):
        ratios = [t[2 * k + column] / t[column] for t in rounds]
        print(f"  {name:18s} {statistics.median(ratios):.2f}× native ({min(ratios):.2f} to {max(ratios):.2f})")
PY

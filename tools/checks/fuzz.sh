#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build directory of their own (build-fuzz), and runs each for a
# bounded time, as many at once as there are processors. Fails if any finds a fault; the input
# that caused it is kept under build-fuzz/artifacts/<target>/.
#   tools/checks/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [seconds per target]" >&2; exit 2 ;; esac
bash tools/install-packages.sh fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRNAVO_FUZZ=ON -DMIRNAVO_BUILD_APP=OFF -DMIRNAVO_BUILD_TESTS=OFF -DMIRNAVO_BUILD_BENCHMARKS=OFF \
  -DMIRNAVO_LINE_TABLES_ONLY=ON
cmake --build build-fuzz -j "$(nproc)"

targets=(parse_decimal_text_fuzzer parse_number_text_fuzzer format_number_text_fuzzer recalculate_fuzzer)
# Built where the x87 is there to compare with.
[ -x build-fuzz/tests/fuzz/extended_x87_fuzzer ] && targets+=(extended_x87_fuzzer)
# One target's bounded run; its log is build-fuzz/<target>.log.
fuzz_one() {
  local target=$1
  # The committed seeds stay as they are; what the run learns goes to a corpus of the build.
  local corpus=build-fuzz/corpus/$target artifacts=build-fuzz/artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "tests/fuzz/corpus/$target" \
    >"build-fuzz/$target.log" 2>&1
}

# As many targets at a time as there are processors, each a single process.
declare -A running=()
failed=()
finish_one() {
  local pid
  wait -n -p pid "${!running[@]}" || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
for target in "${targets[@]}"; do
  [ ${#running[@]} -lt "$(nproc)" ] || finish_one
  echo "== $target: ${seconds}s"
  fuzz_one "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done

for target in "${targets[@]}"; do
  echo "== $target"
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "build-fuzz/$target.log" || true
done
for target in "${failed[@]}"; do
  tail -n 60 "build-fuzz/$target.log"
  echo "FAILED: $target found a fault; input saved in build-fuzz/artifacts/$target/" >&2
done
[ ${#failed[@]} -eq 0 ]
echo "fuzzing passed: ${#targets[@]} targets, ${seconds}s each"

#!/usr/bin/env bash
# Measures the web page's core against the native program; no goal is checked here, the figures
# are for reading (goals: a recalculation in WebAssembly at most twice the native time, the whole
# page at most 150 KB compressed):
#   - one recalculation natively and in WebAssembly under node, by the same timing program
#     (bench/recalculate_timing.cpp), and through web/core.js as the page calls it;
#   - every file of build-web/site/, as it is and compressed with gzip -9.
# Builds what it needs in build-release/ and build-web/ (tools/build-web.sh's folder).
set -euo pipefail
cd "$(dirname "$0")/.."

# The builds' output goes to a log, shown only when a build fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
build() { "$@" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }; }
build bash tools/build-web.sh
build cmake -S . -B build-web -DMIRNAVO_BUILD_BENCHMARKS=ON
build cmake --build build-web --target recalculate_timing -j "$(nproc)"
build cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
build cmake --build build-release --target recalculate_timing -j "$(nproc)"

echo "native:      $(build-release/bench/recalculate_timing)"
echo "WebAssembly: $(node --no-experimental-fetch build-web/bench/recalculate_timing.js)"
echo "web/core.js: $(node bench/web_recalculate_bench.mjs build-web/web/module)"

echo "build-web/site (bytes, gzip -9 bytes):"
total=0
total_gzip=0
while IFS= read -r -d '' file; do
  size=$(stat -c %s "$file")
  gzip_size=$(gzip -9c "$file" | wc -c)
  printf '  %-40s %8d %8d\n' "${file#build-web/site/}" "$size" "$gzip_size"
  total=$((total + size))
  total_gzip=$((total_gzip + gzip_size))
done < <(find build-web/site -type f -print0 | sort -z)
printf '  %-40s %8d %8d\n' total "$total" "$total_gzip"

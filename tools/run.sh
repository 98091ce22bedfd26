#!/usr/bin/env bash
# Installs what is missing, builds Mirnavo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-packages.sh run
# Configured once; later builds rerun CMake by themselves when its files change.
if [ ! -f build/build.ninja ] || ! grep -qx 'MIRNAVO_BUILD_APP:BOOL=ON' build/CMakeCache.txt; then
  # Only the window: the tests and benchmarks need what tools/test.sh installs.
  cmake -S . -B build -G Ninja -DMIRNAVO_BUILD_APP=ON -DMIRNAVO_BUILD_TESTS=OFF \
    -DMIRNAVO_BUILD_BENCHMARKS=OFF
fi
cmake --build build -j "$(nproc)" --target mirnavo
exec ./build/app/mirnavo

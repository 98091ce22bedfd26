#!/usr/bin/env bash
# Installs what is missing, builds Mirnavo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# Configured once; later builds rerun CMake by themselves when its files change.
if [ ! -f build/build.ninja ] || ! grep -qx 'MIRNAVO_BUILD_APP:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DMIRNAVO_BUILD_APP=ON
fi
cmake --build build -j "$(nproc)" --target mirnavo
exec ./build/app/mirnavo

#!/usr/bin/env bash
# Installs what is missing, builds Mirnavo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DMIRNAVO_BUILD_APP=ON
cmake --build build -j "$(nproc)" --target mirnavo
exec ./build/app/mirnavo

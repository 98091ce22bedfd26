#!/usr/bin/env bash
# Installs what is missing, builds Mirnavo and runs every test: once in a normal build and
# once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-packages.sh run test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DMIRNAVO_BUILD_TESTS=ON -DMIRNAVO_BUILD_BENCHMARKS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRNAVO_SANITIZE=ON -DMIRNAVO_BUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Installs what is missing, builds Mirnavo and runs every test: once in a normal build with GCC
# and once with Clang, AddressSanitizer and UndefinedBehaviorSanitizer, both optimised, so that
# the whole program and its tests go through both compilers' optimisers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-packages.sh run test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DMIRNAVO_BUILD_TESTS=ON -DMIRNAVO_BUILD_BENCHMARKS=ON \
  -DMIRNAVO_LINE_TABLES_ONLY=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRNAVO_SANITIZE=ON \
  -DMIRNAVO_BUILD_BENCHMARKS=OFF -DMIRNAVO_LINE_TABLES_ONLY=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-linux-clang.cmake"
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

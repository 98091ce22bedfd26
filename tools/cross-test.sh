#!/usr/bin/env bash
# Builds the calculation core and its tests for another compiler or processor and runs them there
# (through qemu-user or Wine):
#   tools/cross-test.sh TARGET...   TARGET: x86_64-clang i686 aarch64 armhf mingw64, or all
# Each target builds in build-TARGET/. Prints the time each target took.
set -euo pipefail
cd "$(dirname "$0")/.."

toolchain_of() {
  case $1 in
    x86_64-clang) echo x86_64-linux-clang ;;
    i686) echo i686-linux-gnu ;;
    aarch64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    mingw64) echo x86_64-w64-mingw32 ;;
    *) echo "unknown target: $1 (x86_64-clang i686 aarch64 armhf mingw64 all)" >&2; return 1 ;;
  esac
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || { echo "usage: $0 TARGET...|all" >&2; exit 2; }
[ "${targets[*]}" = all ] && targets=(x86_64-clang i686 aarch64 armhf mingw64)

jobs=$(nproc)
for target in "${targets[@]}"; do
  toolchain=$(toolchain_of "$target")
  build=build-$target
  start=$SECONDS
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$toolchain.cmake" \
    -DMIRNAVO_BUILD_APP=OFF -DMIRNAVO_BUILD_BENCHMARKS=OFF
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
  echo "cross-test: $target passed in $((SECONDS - start)) s"
done

#!/usr/bin/env bash
# Builds the calculation core and its tests for another processor and runs them there (through
# qemu-user or Wine); Clang on x86-64 is tools/test.sh's sanitizer build:
#   tools/cross-test.sh TARGET...
# TARGET: i686 aarch64 armhf mingw64, aarch64-qt (the whole program and its Qt tests
# as well, against Debian's arm64 Qt), wasm (WebAssembly with Debian's emscripten, under node,
# with the web page's module and its script, and that module against the native core, which it
# builds in build-wasm-native/), or all. Each target builds in build-TARGET/. Prints
# the time each target took. i686 runs on the machine's own x87 where it can, through qemu-i386
# elsewhere; MIRNAVO_I686_RUNNER=qemu takes the qemu path everywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
# Qt's host tools for aarch64-qt come with the run list.
bash tools/install-packages.sh run cross

toolchain_of() {
  case $1 in
    i686) echo i686-linux-gnu ;;
    aarch64 | aarch64-qt) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    mingw64) echo x86_64-w64-mingw32 ;;
    wasm) echo wasm32-emscripten ;;
    *) echo "unknown target: $1 (i686 aarch64 armhf mingw64 aarch64-qt wasm all)" >&2; return 1 ;;
  esac
}

# Debian's arm64 Qt and what it needs, unpacked once into the build folder.
qt_packages=(qt6-base-dev libharfbuzz-dev libqt6test6 libgl-dev)
prepare_qt_sysroot() {
  local sysroot=$1
  if [ "$(cat "$sysroot/.packages" 2>/dev/null)" != "${qt_packages[*]}" ]; then
    bash tools/lib/target-sysroot.sh arm64 "$sysroot" "${qt_packages[@]}"
    echo "${qt_packages[*]}" >"$sysroot/.packages"
  fi
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || { echo "usage: $0 TARGET...|all" >&2; exit 2; }
[ "${targets[*]}" = all ] && targets=(i686 aarch64 armhf mingw64 aarch64-qt wasm)

jobs=$(nproc)
for target in "${targets[@]}"; do
  toolchain=$(toolchain_of "$target")
  build=build-$target
  start=$SECONDS
  options=(-DMIRNAVO_BUILD_APP=OFF)
  skipped=()
  if [ "$target" = aarch64-qt ]; then
    prepare_qt_sysroot "$PWD/$build-sysroot"
    options=(-DMIRNAVO_TARGET_SYSROOT="$PWD/$build-sysroot")
    # These start the program on the build machine's own X server or Wayland compositor.
    skipped=(-LE display)
  fi
  if [ "$target" = wasm ]; then
    bash tools/install-packages.sh web-build
    # The native core for the page's differential fuzz run, built for this machine.
    cmake -S . -B build-wasm-native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMIRNAVO_BUILD_APP=OFF -DMIRNAVO_BUILD_BENCHMARKS=OFF -DMIRNAVO_LINE_TABLES_ONLY=ON
    cmake --build build-wasm-native --target mirnavo_recalculate_lines -j "$jobs"
    options+=(-DMIRNAVO_NATIVE_RECALCULATE_LINES="$PWD/build-wasm-native/tests/mirnavo_recalculate_lines")
  fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$toolchain.cmake" \
    -DMIRNAVO_BUILD_BENCHMARKS=OFF -DMIRNAVO_LINE_TABLES_ONLY=ON "${options[@]}"
  if [ "$target" = i686 ]; then
    echo "i686: $(sed -n 's/^MIRNAVO_I686_PATH:INTERNAL=//p' "$build/CMakeCache.txt")"
  fi
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" "${skipped[@]}"
  echo "cross-test: $target passed in $((SECONDS - start)) s"
done

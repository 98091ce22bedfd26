#!/usr/bin/env bash
# Cross-builds the native Windows program with mingw-w64: build-windows/mirnavo.exe, with its
# C and C++ run-time libraries linked in, the zip that CPack makes of it and the per-user
# installer that NSIS makes of it. Installs the cross compiler and NSIS if they are missing. The
# last line of output is the program's path, the line before it the installer's.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh windows

cmake -S . -B build-windows -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DMIRNAVO_BUILD_APP=OFF -DMIRNAVO_BUILD_TESTS=OFF -DMIRNAVO_BUILD_BENCHMARKS=OFF \
  -DMIRNAVO_BUILD_WINDOWS_SHELL=ON >&2
cmake --build build-windows -j "$(nproc)" >&2
(cd build-windows && cpack -G ZIP >&2)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
realpath "build-windows/mirnavo-$version-win64-setup.exe"
realpath build-windows/mirnavo.exe

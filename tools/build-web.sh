#!/usr/bin/env bash
# Builds the web page: the calculation core compiled to WebAssembly with Debian's emscripten,
# its script, and everything a static web server needs, in build-web/site/. Installs what is
# missing. The last line of output is the site's folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh web-build >&2

cmake -S . -B build-web -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-emscripten.cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DMIRNAVO_BUILD_APP=OFF -DMIRNAVO_BUILD_TESTS=OFF -DMIRNAVO_BUILD_BENCHMARKS=OFF >&2
cmake --build build-web --target mirnavo_site -j "$(nproc)" >&2
realpath build-web/site

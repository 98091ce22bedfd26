#!/usr/bin/env bash
# The native Windows program under Wine: tools/build-windows.sh builds it, its installer and the
# tests' probes; the end-to-end test drives the program as FUEL.EXE, and the installer test makes
# the round trip of a silent install and uninstall. (The core's own tests for Windows run in
# tools/cross-test.sh mingw64.) Prints the time taken.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-packages.sh windows
start=$SECONDS
built=$(bash tools/build-windows.sh)
installer=$(tail -n 2 <<<"$built" | head -n 1)
program=$(tail -n 1 <<<"$built")
probes=build-windows/tests/win
bash tests/win/end_to_end.sh "$program" $probes/window_probe.exe $probes/planted_library.dll \
  $probes
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
bash tests/win/installer_test.sh "$installer" "$program" $probes/window_probe.exe \
  $probes/install_probe.exe "$version" $probes/installer
echo "windows-test: passed in $((SECONDS - start)) s"

#!/usr/bin/env bash
# The native Windows program under Wine: tools/build-windows.sh builds it and the end-to-end
# test's window probe, and the test drives the program as FUEL.EXE. (The core's own tests for
# Windows run in tools/cross-test.sh mingw64.) Prints the time taken.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
start=$SECONDS
program=$(bash tools/build-windows.sh | tail -n 1)
bash tests/win/end_to_end.sh "$program" build-windows/tests/win/window_probe.exe build-windows/tests/win
echo "windows-test: passed in $((SECONDS - start)) s"

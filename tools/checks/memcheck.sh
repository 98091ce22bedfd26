#!/usr/bin/env bash
# Runs the GUI tests under valgrind's memcheck on Qt's offscreen platform. Fails on any memory
# error and on any block definitely lost.  Usage: tools/checks/memcheck.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/install-packages.sh valgrind
build=${1:-build}
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
for test in tst_unit1 tst_application tst_fields tst_painting; do
  binary=$build/tests/app/$test
  [ -x "$binary" ] || { echo "missing $binary: build first" >&2; exit 2; }
  log=$build/$test.memcheck.log
  echo "== memcheck $test"
  if ! valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
      --errors-for-leak-kinds=definite --num-callers=40 "$binary" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "FAILED: $test under memcheck (log: $log)" >&2
    exit 1
  fi
  grep -E 'ERROR SUMMARY|definitely lost|^Totals' "$log"
done

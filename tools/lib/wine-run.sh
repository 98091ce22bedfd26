#!/usr/bin/env bash
# Runs a Windows console program under Wine, headless, in a Wine prefix of its own:
#   tools/lib/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# The prefix is made on first use, under a lock because ctest starts several programs at once;
# nothing is written to ~/.wine.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
# Wine's own errors only, which a failed test then shows: they name a failure to start.
export WINEPREFIX=$prefix WINEDEBUG=-all,err+all
# No Mono or Gecko: console test programs need neither, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
source "$(dirname "$0")/wine-steady-start.sh"
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    wine wineboot --init >/dev/null 2>&1
    wineserver --wait
  fi
) 9>"$prefix.lock"
exec "${steady_start[@]}" wine "$@"

#!/usr/bin/env bash
# Runs a Windows console program under Wine, headless, in a Wine prefix of its own
# (wine-prefix.sh), made on first use:
#   tools/lib/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/wine-prefix.sh"
# Wine's own errors only, which a failed test then shows: they name a failure to start.
export WINEDEBUG=-all,err+all
use_wine_prefix "$1"
shift
exec "${steady_start[@]}" wine "$@"

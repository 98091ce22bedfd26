#!/usr/bin/env bash
# Takes a screenshot of the Windows program's window under Wine, title bar included, on a
# virtual X server with a window manager, after typing the example values into the input fields.
# Usage: bash tools/screenshots/windows-screenshot.sh [output.png] [dots-per-inch]
#        (defaults: docs/screenshot-windows.png 96)
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ "${1:-}" != --inside-xvfb ]; then
  out=$(realpath -m "${1:-docs/screenshot-windows.png}")
  dpi=${2:-96}
  exe=$(bash tools/build-windows.sh | tail -n 1)
  mkdir -p "$(dirname "$out")"
  # Wide enough for the window at its design position at 144 dpi and more.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside-xvfb "$out" "$dpi" "$exe"
fi

out=$2
dpi=$3
exe=$4
work=$PWD/build-windows/screenshot
source tools/lib/wine-japanese.sh
use_japanese_wine "$work"
# The screen resolution Wine reports to programs.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w

pids=()
cleanup() {
  wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

source tools/lib/window-manager.sh
start_window_manager
pids+=("$wm_pid")
wine "$exe" &
app=$!
pids+=("$app")

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1) ||
  { echo "FAIL: the window of $exe did not appear within 60 s" >&2; exit 1; }
xdotool windowactivate --sync "$window"
type_in_tab_order 148.5 350 12.3 350 18.7
# Read back from another Windows process, then pictured once the window has stopped changing.
wine build-windows/tests/win/window_probe.exe expect-fields 20 \
  148.5 350 350 12.3 18.7 28.46 18.72 4226.31 2779.92 1446.39 >/dev/null ||
  { echo "FAIL: the fields do not show the example and its results" >&2; exit 1; }
capture_steady "$window" "$out" || exit 1
xdotool key alt+F4
wait "$app"
echo "screenshot: $out"

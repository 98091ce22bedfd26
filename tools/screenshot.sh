#!/usr/bin/env bash
# Takes a screenshot of Mirnavo's window, title bar included, on a virtual X server with a
# window manager, after typing values into the input fields in tab order.
# Usage: bash tools/screenshot.sh [output.png] [dots-per-inch] [values]
#   defaults: docs/screenshot.png 96 "148.5 350 12.3 350 18.7" (the example values)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside-xvfb ]; then
  out=$(realpath -m "${1:-docs/screenshot.png}")
  dpi=${2:-96}
  values=${3:-148.5 350 12.3 350 18.7}
  bash tools/install-deps.sh
  cmake -S . -B build -G Ninja -DMIRNAVO_BUILD_APP=ON
  cmake --build build -j "$(nproc)" --target mirnavo
  mkdir -p "$(dirname "$out")"
  exec xvfb-run -a -s "-screen 0 800x600x24" bash "$0" --inside-xvfb "$out" "$dpi" "$values"
fi

out=$2
dpi=$3
read -r -a values <<<"$4"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

source tools/window-manager.sh
start_window_manager
pids+=("$wm_pid")
# Qt takes the screen's resolution from this resource, as on a desktop. Set while the window
# manager holds the display: the server forgets root properties when its last client leaves.
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
./build/app/mirnavo &
app=$!
pids+=("$app")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1)
xdotool windowactivate --sync "$window"
for i in "${!values[@]}"; do
  [ "$i" -eq 0 ] || xdotool key Tab
  xdotool type --delay 30 "${values[$i]}"
done
sleep 0.5
import -frame -window "$window" "png:$out"
xdotool key alt+F4
wait "$app"
echo "screenshot: $out"

#!/usr/bin/env bash
# Takes a screenshot of Mirnavo's window, title bar included, on a virtual X server with a
# window manager, after typing values into the input fields in tab order.
# Usage: bash tools/screenshots/screenshot.sh [output.png] [dots-per-inch] [values]
#   defaults: docs/screenshot.png 96 "148.5 350 12.3 350 18.7" (the example values)
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ "${1:-}" != --inside-session ]; then
  out=$(realpath -m "${1:-docs/screenshot.png}")
  dpi=${2:-96}
  values=${3:-148.5 350 12.3 350 18.7}
  bash tools/install-packages.sh run test
  cmake -S . -B build -G Ninja -DMIRNAVO_BUILD_APP=ON
  cmake --build build -j "$(nproc)" --target mirnavo
  mkdir -p "$(dirname "$out")"
  # A D-Bus session with an accessibility bus: the script reads the fields back before it
  # takes the picture.
  exec dbus-run-session -- bash "$0" --inside-session "$out" "$dpi" "$values"
fi

out=$2
dpi=$3
read -r -a values <<<"$4"
work=$(mktemp -d)
pids=()
cleanup() {
  stop_processes
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source tests/app/desktop_session.sh
export XDG_RUNTIME_DIR=$work
start_x_server "$work"
start_accessibility_bus
source tools/lib/window-manager.sh
start_window_manager
pids+=("$wm_pid")
# Qt takes the screen's resolution from this resource, as on a desktop. Set while the window
# manager holds the display: the server forgets root properties when its last client leaves.
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./build/app/mirnavo &
app=$!
pids+=("$app")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1) ||
  fail "the window of build/app/mirnavo did not appear within 20 s"
xdotool windowactivate --sync "$window"
# The input fields in tab order.
order=(Edit1 Edit2 Edit4 Edit3 Edit5)
typed=()
for i in "${!values[@]}"; do typed+=("${order[$i]}=${values[$i]}"); done
type_in_tab_order "${values[@]}"
/usr/bin/python3 tests/app/field_probe.py app/unit1.ui mirnavo 20 fields "${typed[@]}" ||
  fail "the fields do not show what was typed"
capture_steady "$window" "$out" || fail "no steady picture of the window"
xdotool key alt+F4
wait "$app"
echo "screenshot: $out"

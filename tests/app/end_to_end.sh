#!/usr/bin/env bash
# Starts the built program on a virtual X server with a window manager, types into it with
# real X key events, reads results back through the clipboard, triggers the error box, closes
# the window with Alt+F4 and checks that the program ends with exit code 0.
# Usage: end_to_end.sh path/to/mirnavo
set -euo pipefail

# A D-Bus session of its own, as on a desktop: without one, Qt's D-Bus client tries to launch
# a session bus, and what it does then depends on the machine (dbus-launch present or not; when
# it is not, libdbus leaks a read buffer, which the sanitizer build reports).
if [ "${1:-}" != --inside-xvfb ]; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 800x600x24" bash "$0" --inside-xvfb "$(realpath "$1")"
fi
program=$2

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# On a failure, also says what the program printed and which windows were on the screen.
fail() {
  echo "FAIL: $*" >&2
  echo "program output:" >&2
  cat "$work/program.log" >&2 || true
  echo "visible windows:" >&2
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "  $id '$(xdotool getwindowname "$id" 2>/dev/null)'" >&2
  done
  exit 1
}

# Under this name the application title, and so the error box's caption, is "Fuel".
cp "$program" "$work/FUEL.EXE"

source "$(dirname "$(realpath "$0")")/../../tools/window-manager.sh"
start_window_manager
pids+=("$wm_pid")
"$work/FUEL.EXE" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")

window=$(timeout 40 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1) ||
  fail "the window did not appear"
xdotool windowactivate --sync "$window"

# Copies the text of the output field whose centre is at x, y in the window, via its own
# keyboard commands, and prints it.
read_field() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
}

# Edit1 has focus with its "0" selected: typing replaces it.
for value in 150 100 15; do
  [ "$value" = 150 ] || xdotool key Tab
  xdotool type --delay 30 "$value"
done
sleep 0.3
# Layout at 96 dpi with the substitute face: Edit6 at 225..296 x 26..47, Edit8 at 303..374.
used=$(read_field 260 36)
cost=$(read_field 338 36)
[ "$used" = 6.67 ] || fail "fuel used is '$used', expected 6.67"
[ "$cost" = 1000.50 ] || fail "fuel cost is '$cost', expected 1000.50"

# Row 1's economy "0." divides by zero: an error box captioned with the title appears.
# From the output field Edit8, Shift+Tab goes to Edit5, then Edit3, then Edit4.
xdotool key shift+Tab shift+Tab shift+Tab
xdotool type --delay 30 "0."
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Fuel$' | head -n 1) ||
  fail "no error box captioned Fuel"
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Fuel$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Fuel$' >/dev/null 2>&1 && fail "the error box did not close"

# The window goes on, caret after "0.": the economy becomes 0.5 and the row computes again.
xdotool windowactivate --sync "$window"
xdotool type --delay 30 "5"
sleep 0.3
used=$(read_field 260 36)
[ "$used" = 200.00 ] || fail "fuel used after the error is '$used', expected 200.00"

xdotool windowactivate --sync "$window" key alt+F4
status=0
timeout 20 tail --pid="$app" -f /dev/null || fail "the program did not end after Alt+F4"
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
echo "end to end: ok"

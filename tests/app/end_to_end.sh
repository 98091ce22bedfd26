#!/usr/bin/env bash
# Starts the built program on a virtual X server with a window manager, types into it with real
# X key events, reads every field back by its accessible name over AT-SPI as a screen reader
# would, triggers the error box, closes the window with Alt+F4 and checks that the program ends
# with exit code 0. Every step waits for the state it needs, with a deadline.
# Usage: end_to_end.sh path/to/mirnavo path/to/unit1.ui
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/desktop_session.sh"
start_desktop_test "$@"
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
export XDG_RUNTIME_DIR=$work
start_x_server "$work"
start_accessibility_bus
source "$here/../../tools/lib/window-manager.sh"
start_window_manager
pids+=("$wm_pid")

# Under this name the application title, and so the error box's caption, is "Fuel".
cp "$program" "$work/FUEL.EXE"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$work/FUEL.EXE" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")

# Debian's interpreter, which has pyatspi, whatever python3 comes first on PATH.
probe() { /usr/bin/python3 "$here/field_probe.py" "$form" FUEL.EXE 20 "$@"; }
expect_fields() { probe fields "$@" >"$work/seen" || fail "expected $*; $(cat "$work/seen")"; }
expect_focus() { probe focus "$1" >"$work/seen" || fail "expected focus on $1; $(cat "$work/seen")"; }
# Waits for the error box captioned with the title, saves what it says in $work/alert, presses
# its OK button and waits until it is gone.
answer_error_box() {
  probe alert Fuel >"$work/alert" || fail "no error box captioned Fuel: $(cat "$work/alert")"
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Fuel$' | head -n 1) ||
    fail "no visible X window captioned Fuel"
  xdotool windowactivate --sync "$box" key Return
  wait_for 10 bash -c '! xdotool search --onlyvisible --name "^Fuel$" >/dev/null 2>&1' ||
    fail "the error box did not close"
}

window=$(timeout 40 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1) ||
  fail "the window did not appear"
xdotool windowactivate --sync "$window"
expect_focus Edit1

# Tab order: Edit1, Edit2, Edit4, Edit3, Edit5. Entering a field selects its "0", so typing
# replaces it. xdotool's events queue up in order, so the fields are read once at the end.
type_in_tab_order 148.5 350 12.3 350 18.7
example=(Edit1=148.5 Edit2=350 Edit3=350 Edit4=12.3 Edit5=18.7
  Edit6=28.46 Edit7=18.72 Edit8=4226.31 Edit9=2779.92 Edit10=1446.39)
expect_fields "${example[@]}"
expect_focus Edit5

# A text that is not a number: an error box captioned with the title, the message with its ".".
xdotool type x
answer_error_box
message="String型から Double 型へのバリアント型変換はできません."
grep -qxF "$message" "$work/alert" || fail "error box said '$(tr '\n' '|' <"$work/alert")'"

# The window goes on with the same field focused and its text kept; removing the "x" gives the
# example again.
expect_focus Edit5
expect_fields Edit5=18.7x Edit10=1446.39
xdotool windowactivate --sync "$window" key BackSpace
expect_fields "${example[@]}"

# Back through the tab order to row 1's economy. "0" leaves the row out; "0." is a number and
# divides by zero.
xdotool key shift+Tab shift+Tab
expect_focus Edit4
xdotool type --delay 30 "0."
answer_error_box
# The caret is still after "0.": the economy becomes 0.5 and the row computes again.
expect_focus Edit4
xdotool windowactivate --sync "$window" type --delay 30 "5"
expect_fields Edit4=0.5 Edit6=700.00 Edit8=103950.00

xdotool windowactivate --sync "$window" key alt+F4
timeout 20 tail --pid="$app" -f /dev/null || fail "the program did not end after Alt+F4"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
echo "end to end: ok"

#!/usr/bin/env bash
# Starts the built program on a virtual X server with Qt's AT-SPI bridge on, and reads its
# fields' names and descriptions from a separate process, as a screen reader would, against
# what the form definition gives them. Everything runs on a D-Bus session of its own, so the
# accessibility bus and registry are this test's alone and end with it.
# Usage: accessibility.sh path/to/mirnavo path/to/unit1.ui
set -euo pipefail

if [ "${1:-}" != --inside-session ]; then
  exec dbus-run-session -- bash "$0" --inside-session "$(realpath "$1")" "$(realpath "$2")"
fi
program=$2
form=$3
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
pids=()
cleanup() {
  # Newest first: the program before the bus it talks to, the X server last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Polls a condition every 0.1 s for at most $1 seconds.
wait_for() {
  local tenths=$(($1 * 10))
  shift
  for ((t = 0; t < tenths; t++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

export XDG_RUNTIME_DIR=$work
# Xvfb picks a free display itself and writes its number once it accepts connections, so
# tests running side by side cannot take the same one.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
bus_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
wait_for 20 bus_owned || fail "the accessibility bus did not start"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" &
app=$!
pids+=("$app")

# Debian's interpreter, which has pyatspi, whatever python3 comes first on PATH.
status=0
timeout 60 /usr/bin/python3 "$here/read_accessible_names.py" "$form" mirnavo 30 || status=$?
kill -0 "$app" 2>/dev/null || fail "the program ended while it was read"
[ "$status" -eq 0 ] || fail "the fields do not say what the form gives them (status $status)"

#!/usr/bin/env bash
# Starts the built program on a virtual X server with Qt's AT-SPI bridge on, and reads its
# fields' names and descriptions from a separate process, as a screen reader would, against
# what the form definition gives them. Everything runs on a D-Bus session of its own, so the
# accessibility bus and registry are this test's alone and end with it.
# Usage: accessibility.sh path/to/mirnavo path/to/unit1.ui
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/desktop_session.sh"
start_desktop_test "$@"
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_RUNTIME_DIR=$work
start_x_server "$work"
start_accessibility_bus

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" &
app=$!
pids+=("$app")

# Debian's interpreter, which has pyatspi, whatever python3 comes first on PATH.
status=0
timeout 60 /usr/bin/python3 "$here/read_accessible_names.py" "$form" mirnavo 30 || status=$?
kill -0 "$app" 2>/dev/null || fail "the program ended while it was read"
[ "$status" -eq 0 ] || fail "the fields do not say what the form gives them (status $status)"

# Sourced by the scripts that start the program on a desktop of their own: a display server and
# an accessibility bus, inside a D-Bus session that the script itself runs in (dbus-run-session).
# Callers keep the processes to stop in the array pids and define fail.

source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

# The start of every script that drives the program: runs the calling script again in a D-Bus
# session of its own, as on a desktop, with the accessibility bus in it, and returns at once
# inside that session with program and form set to its two arguments, made absolute. Without a
# session, Qt's D-Bus client tries to launch one, and what it does then depends on the machine
# (dbus-launch present or not; when it is not, libdbus leaks a read buffer, which the sanitizer
# build reports). Then makes the folder work, which goes with the script, and stops the processes
# in pids when it ends; a script that must end something before them defines stop_first.
# $@: the script's own arguments.
start_desktop_test() {
  if [ "${1:-}" != --inside-session ]; then
    [ $# -eq 2 ] || { echo "usage: $0 path/to/mirnavo path/to/unit1.ui" >&2; exit 2; }
    exec dbus-run-session -- bash "$0" --inside-session "$(realpath "$1")" "$(realpath "$2")"
  fi
  program=$2
  form=$3
  work=$(mktemp -d)
  pids=()
  trap 'if declare -F stop_first >/dev/null; then stop_first; fi; stop_processes; rm -rf "$work"' EXIT
}

# Starts Xvfb on a free display and exports DISPLAY once it accepts connections: Xvfb picks the
# number itself, so tests running side by side cannot take the same one. $1: a work folder.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  pids+=($!)
  wait_for 20 test -s "$1/display" || { cat "$1/xvfb.log" >&2; fail "Xvfb did not start"; }
  DISPLAY=":$(cat "$1/display")"
  export DISPLAY
}

# Whether a service holds the name $1 on the session bus.
bus_name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:"$1" 2>/dev/null | grep -q 'boolean true'
}

# The accessibility bus of this session, which the program registers on when Qt's AT-SPI
# bridge is on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  pids+=($!)
  wait_for 20 bus_name_owned org.a11y.Bus || fail "the accessibility bus did not start"
}

# Stops the processes in pids, newest first: the clients before the buses and the servers they
# talk to.
stop_processes() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}

#!/usr/bin/env bash
# Runs the built program natively on a real Wayland compositor without a screen (sway's headless
# backend) and drives it from outside with drive_wayland_window.py: the example typed and its
# five results read over AT-SPI, the Tab order, the error box, Japanese input through fcitx5 and
# Mozc, the app id and the logical size at output scales 1, 1.25, 1.5 and 2, and exit code 0.
# Compositor, D-Bus session, accessibility bus and input method are this test's own, in a
# private runtime folder; the machine's own session is never touched.
# Usage: wayland_end_to_end.sh path/to/mirnavo path/to/unit1.ui [SCREENSHOT_DIR]
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
# Beside this script, also in the private folder below.
source "$(dirname "$(realpath "$0")")/desktop_session.sh"

if [ "${1:-}" != --inside-session ]; then
  here=$(dirname "$(realpath "$0")")
  program=$(realpath "$1")
  form=$(realpath "$2")
  shots=${3:+$(realpath "$3")}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # sway refuses to run as root, so as root everything runs as nobody. A clone owned by root
  # may not be readable by that user: the program, the form and the scripts go into the
  # private folder. Under this name the application title, the error box's caption, is "Fuel".
  cp "$program" "$work/FUEL.EXE"
  cp "$form" "$here/drive_wayland_window.py" "$here/atspi_fields.py" \
    "$here/lsan_wayland.supp" "$here/desktop_session.sh" "$here/wait_for.sh" "$0" "$work/"
  mkdir "$work/home" "$work/runtime" "$work/shots"
  chmod 700 "$work/runtime"
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$work"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 755 "$work"
  # Nothing of the caller's desktop session: no display, bus, compositor or input method.
  status=0
  "${as_user[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" \
    dbus-run-session -- bash "$work/$(basename "$0")" --inside-session "$work" || status=$?
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work"/shots/*.png "$shots/" 2>/dev/null || true
  fi
  exit "$status"
fi

work=$2
cd "$work"
pids=()
cleanup() {
  stop_processes
  # Mozc's converter detaches from fcitx5: end the one that runs in this test's folder.
  local pid
  for pid in $(pgrep -u "$(id -u)" -x mozc_server || true); do
    if grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" "/proc/$pid/environ" 2>/dev/null; then
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
}
trap cleanup EXIT
# The last lines of each log, without the program's Wayland protocol trace.
show_logs() {
  local log
  for log in sway.log fcitx5.log main.log scale-*.log; do
    [ -s "$log" ] || continue
    echo "--- $log (last lines)" >&2
    grep -v '^\[ *[0-9.]*\] ' "$log" | tail -n 20 >&2
  done
  return 0
}

# A fixed-size window floats in sway at its own size; no XWayland, so only a native window can
# appear.
cat >sway.config <<'EOF'
xwayland disable
output HEADLESS-1 resolution 1024x768 scale 1
EOF
# sway takes its IPC socket's path from SWAYSOCK; the Wayland socket is the first free name.
export SWAYSOCK=$XDG_RUNTIME_DIR/sway.sock
WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config sway.config >sway.log 2>&1 &
pids+=($!)
wayland_socket() {
  local socket
  for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
    [[ -S $socket ]] && { basename "$socket"; return 0; }
  done
  return 1
}
sway_ready() { wayland_socket >/dev/null && swaymsg -t get_version >/dev/null 2>&1; }
wait_for 20 sway_ready || { show_logs; fail "sway did not start"; }
WAYLAND_DISPLAY=$(wayland_socket)
export WAYLAND_DISPLAY
# A Wayland session with an X display beside it, as desktops run XWayland: the program must
# still choose Wayland by itself. No X server answers on this display.
export XDG_SESSION_TYPE=wayland DISPLAY=:999

start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Read only by a program built with the sanitizers: the leaks that Qt's Wayland side and
# fcitx5's module leave at exit are theirs. The suppressions name functions deep in Qt, whose
# libraries have no frame pointers: the slow unwinder finds those frames, the fast one does not.
export LSAN_OPTIONS=suppressions=$work/lsan_wayland.supp ASAN_OPTIONS=fast_unwind_on_malloc=0

# fcitx5 with Mozc in its input-method list, reached by the program's Qt 6 module over D-Bus.
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
fcitx5 --replace >fcitx5.log 2>&1 &
pids+=($!)
wait_for 30 bus_name_owned org.fcitx.Fcitx5 || { show_logs; fail "fcitx5 did not start"; }

# The headless seat has no keyboard until a virtual one connects, and a client binds its
# keyboard only once the seat has one: a key sent by a wtype that connects the seat's first
# keyboard can arrive before the program listens, and is lost (without fcitx5 and this line,
# "150" arrives as "50"). fcitx5 connects a virtual keyboard of its own, but that is its
# business; this wtype only waits, so the seat has a keyboard from before the program starts
# until the end whatever fcitx5 does. Every key the test sends must then arrive, and the
# fields' texts show it if one does not.
wtype -s 3600000 &
pids+=($!)
has_keyboard() { swaymsg -t get_inputs | grep -q '"type": "keyboard"'; }
wait_for 20 has_keyboard || fail "no keyboard on the seat"

status=0
# Debian's interpreter, which has pyatspi, whatever python3 comes first on PATH.
timeout 480 /usr/bin/python3 drive_wayland_window.py "$work/FUEL.EXE" "$work/unit1.ui" "$work" \
  Fuel "$work/shots" || status=$?
[ "$status" -eq 0 ] || { show_logs; fail "the program on Wayland (status $status)"; }
echo "wayland end to end: ok"

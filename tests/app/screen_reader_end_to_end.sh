#!/usr/bin/env bash
# Starts the built program under Debian's Orca screen reader, on a virtual X server under a
# Japanese locale, types the example with X key events and checks what Orca spoke
# (screen_reader_speech.py). Nothing is heard: Orca's debug log is the transcript, and no speech
# daemon starts. Orca runs with a home, settings and D-Bus session of its own, never under the
# name "orca" (see orca_transcript.py), so it neither meets nor disturbs another Orca or the
# machine's settings.
# Usage: screen_reader_end_to_end.sh path/to/mirnavo path/to/unit1.ui
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/desktop_session.sh"
start_desktop_test "$@"
stop_first() {
  # Orca answers SIGTERM with a shutdown that can wait for ever on a speech server.
  [ -z "${orca:-}" ] || kill -KILL "$orca" 2>/dev/null || true
}
fail() {
  echo "FAIL: $*" >&2
  echo "program output:" >&2
  cat "$work/program.log" >&2 || true
  echo "Orca said:" >&2
  grep -o "SPEECH OUTPUT: .*" "$work/orca.log" | tail -n 40 >&2 || true
  exit 1
}

# Orca keeps its settings under HOME and the XDG folders, and writes desktop settings through
# GSettings: all of it stays in the work folder or in memory.
mkdir -p "$work/home" "$work/orca-settings" "$work/locale"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work GSETTINGS_BACKEND=memory
export SPEECHD_CMD=$work/no-speech-daemon
# A fresh machine has the Japanese locale's sources only.
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8"
export LOCPATH=$work/locale LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 LANGUAGE=

start_x_server "$work"
start_accessibility_bus
source "$here/../../tools/lib/window-manager.sh"
start_window_manager
pids+=("$wm_pid")

# Debian's interpreter, which has Orca's modules, whatever python3 comes first on PATH.
/usr/bin/python3 "$here/orca_transcript.py" "$work/orca.log" "$work/orca-settings" \
  >"$work/orca.out" 2>&1 &
orca=$!
pids+=("$orca")
orca_listening() { grep -q "ORCA: Starting ATSPI registry" "$work/orca.log" 2>/dev/null; }
wait_for 60 orca_listening || { cat "$work/orca.out" >&2; fail "Orca did not start"; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
window=$(timeout 40 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1) ||
  fail "the window did not appear"
xdotool windowactivate --sync "$window"

status=0
timeout 300 /usr/bin/python3 "$here/screen_reader_speech.py" "$form" "$work/orca.log" \
  "$(basename "$program")" || status=$?
kill -0 "$orca" 2>/dev/null || fail "Orca ended during the test"
kill -0 "$app" 2>/dev/null || fail "the program ended during the test"
[ "$status" -eq 0 ] || fail "Orca did not say what it should (status $status)"
echo "screen reader: ok"

# Sourced by the scripts that drive the program on a virtual X server.
#
# start_window_manager: starts openbox on $DISPLAY, sets wm_pid, and returns once openbox has
# finished starting. A window that maps while openbox is still starting can stay unmapped for
# good, so nothing may be started on the display before this returns.
start_window_manager() {
  local ready
  ready=$(mktemp)
  # openbox runs its start-up command once it manages windows.
  openbox --sm-disable --startup "rm -f $ready" >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 300); do
    [ -e "$ready" ] || return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$ready"
  echo "FAIL: the window manager did not start" >&2
  return 1
}

# capture_steady WINDOW OUT.png: saves the window, frame included, once two grabs in a row are
# the same, so that a repaint still on its way is not caught half done; fails after 10 s.
capture_steady() {
  local previous="$2.previous.png"
  import -frame -window "$1" "png:$previous"
  for _ in $(seq 50); do
    sleep 0.2
    import -frame -window "$1" "png:$2"
    if cmp -s "$previous" "$2"; then
      rm -f "$previous"
      return 0
    fi
    mv "$2" "$previous"
  done
  rm -f "$previous"
  echo "FAIL: the window did not stop changing" >&2
  return 1
}

# type_in_tab_order VALUE...: types each value into the focused field, pressing Tab between
# them, as a person fills in the form.
type_in_tab_order() {
  local first=1 value
  for value in "$@"; do
    [ "$first" ] || xdotool key Tab
    first=
    xdotool type --delay 30 "$value"
  done
}

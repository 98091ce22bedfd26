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

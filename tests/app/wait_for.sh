# Sourced by test scripts that wait for a state instead of a fixed time.

# Polls a command every 0.1 s until it succeeds, for at most $1 seconds of the clock: a command
# that itself takes seconds (a registry export under Wine on a busy machine) does not stretch
# the deadline.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

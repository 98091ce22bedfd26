# Sourced by test scripts that wait for a state instead of a fixed time.

# Polls a command every 0.1 s for at most $1 seconds.
wait_for() {
  local tenths=$(($1 * 10))
  shift
  for ((t = 0; t < tenths; t++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Sourced wherever a script runs Wine, for the one way a Wine prefix is set up.
#
# use_wine_prefix PREFIX: exports a Wine prefix of the caller's own at PREFIX (never the user's
# ~/.wine) and makes it on first use, under a lock, since ctest starts several programs at once.
# No Mono or Gecko: nothing here needs them, and their installers would open dialogs that nobody
# answers. WINEDEBUG is the caller's choice. Wine starts through wine-steady-start.sh.
source "$(dirname "${BASH_SOURCE[0]}")/wine-steady-start.sh"
use_wine_prefix() {
  export WINEPREFIX WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPREFIX=$(realpath -m "$1")
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock"
}

# Sourced by the scripts that run the Windows program under Wine on a virtual X server.
#
# use_japanese_wine WORK_DIR: exports a Wine prefix of its own in WORK_DIR/wineprefix (never the
# user's ~/.wine), made on first use, under a Japanese locale, as on the Windows the program is
# made for: Wine then uses code page 932 and gives its own dialogs, the error box among them, a
# face with Japanese glyphs. The locale is made in WORK_DIR, since a fresh machine has only its
# sources; UTF-8, in which Wine reads texts from the command line. No Mono or Gecko: their
# installers would open dialogs that nobody answers.
source "$(dirname "${BASH_SOURCE[0]}")/wine-steady-start.sh"
use_japanese_wine() {
  local work=$1
  export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$work/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$work/locale"
    localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8"
  fi
  export LOCPATH=$work/locale LC_ALL=ja_JP.UTF-8
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
}

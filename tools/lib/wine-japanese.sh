# Sourced by the scripts that run the Windows program under Wine on a virtual X server.
#
# use_japanese_wine WORK_DIR: a Wine prefix of its own in WORK_DIR/wineprefix (wine-prefix.sh),
# made and used under a Japanese locale, as on the Windows the program is made for: Wine then uses
# code page 932 and gives its own dialogs, the error box among them, a face with Japanese glyphs.
# The locale is made in WORK_DIR, since a fresh machine has only its sources; UTF-8, in which Wine
# reads texts from the command line.
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
use_japanese_wine() {
  local work=$1
  export WINEDEBUG=-all
  if [ ! -f "$work/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$work/locale"
    localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8"
  fi
  export LOCPATH=$work/locale LC_ALL=ja_JP.UTF-8
  use_wine_prefix "$work/wineprefix"
}

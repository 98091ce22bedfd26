#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it with apt, starts the installed
# program on a virtual X server, checks that its window maps with the class that the installed
# desktop entry names, closes it, and removes the package again. Needs root (or sudo) and a configured build folder.
#   tools/package-test.sh [BUILD_DIR]   (default build)
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" = --inside-xvfb ]; then
  desktop_entry=$2
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
  [ -n "$wm_class" ] || fail "$desktop_entry names no StartupWMClass"
  source "$(dirname "$(realpath "$0")")/window-manager.sh"
  start_window_manager
  trap 'kill $wm_pid 2>/dev/null || true' EXIT
  mirnavo &
  app=$!
  window=$(timeout 40 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1) ||
    fail "the installed program's window did not map"
  class=$(xprop -id "$window" WM_CLASS)
  echo "window $window: $class"
  grep -q "\"$wm_class\"" <<<"$class" || fail "WM_CLASS is not the entry's StartupWMClass $wm_class"
  xdotool windowactivate --sync "$window" key alt+F4
  timeout 20 tail --pid="$app" -f /dev/null || fail "the program did not end when closed"
  status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
  exit 0
fi

cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

dpkg-query -W -f='${Status}' mirnavo 2>/dev/null | grep -q 'install ok installed' &&
  fail "mirnavo is installed already; this test installs and removes its own package"

(cd "$build" && rm -f mirnavo_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/mirnavo_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends Maintainer

# Debian's own check of the package: any tag it reports, down to the informational ones, fails.
tags=$(lintian --fail-on error,warning,info "$deb" 2>/dev/null) || fail "lintian: $tags"
[ -z "$tags" ] || fail "lintian: $tags"
echo "lintian: no tags"

trap '"${sudo_cmd[@]}" apt-get remove --purge -y -qq mirnavo >/dev/null 2>&1 || true' EXIT
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

files=$(dpkg -L mirnavo)
grep -q "^/usr/bin/mirnavo$" <<<"$files" || fail "no /usr/bin/mirnavo"
entry=$(grep '^/usr/share/applications/.*\.desktop$' <<<"$files") || fail "no desktop entry"
grep -q '^/usr/share/metainfo/.*\.metainfo\.xml$' <<<"$files" || fail "no metainfo"
grep -q '^/usr/share/icons/hicolor/scalable/apps/.*\.svg$' <<<"$files" || fail "no scalable icon"
outside=$(grep -v -E '^/(\.|usr(/(bin|share)(/.*)?)?)$' <<<"$files" || true)
[ -z "$outside" ] || fail "files outside /usr/bin and /usr/share: $outside"
programs=$(grep '^/usr/bin/.' <<<"$files")
[ "$programs" = /usr/bin/mirnavo ] || fail "programs besides mirnavo: $programs"

xvfb-run -a -s "-screen 0 800x600x24" bash "$(realpath "$0")" --inside-xvfb "$entry"

"${sudo_cmd[@]}" apt-get remove --purge -y -qq mirnavo >/dev/null
trap - EXIT
dpkg-query -W -f='${Status}' mirnavo 2>/dev/null | grep -q 'install ok installed' &&
  fail "the package is still installed after its removal"
[ ! -e /usr/bin/mirnavo ] || fail "/usr/bin/mirnavo is left after the removal"
echo "package test: ok"

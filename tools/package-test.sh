#!/usr/bin/env bash
# Checks the Debian packages of a release folder (tools/release.sh): lintian on the source and
# the binary package, where any tag down to the informational ones fails; then the package's
# autopkgtests (debian/tests) on this machine, which install the .deb with apt and start the
# installed program on Xvfb; then removes the package again and checks that nothing is left.
# Needs root (or sudo), as the tests install packages.
#   tools/package-test.sh [DIST_DIR]   (default dist)
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$(dirname "$0")/.."
dist=$(realpath "${1:-dist}")
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
bash tools/install-packages.sh package-test

dsc=$(ls "$dist"/mirnavo_*.dsc)
deb=$(ls "$dist"/mirnavo_*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends Suggests

for package in "$dsc" "$deb"; do
  # Tags come on standard output; what lintian says of itself (e.g. that it runs as root, as CI
  # does) goes to the log and fails nothing.
  tags=$(lintian --display-info --fail-on error,warning,info "$package") ||
    fail "lintian $(basename "$package"): $tags"
  [ -z "$tags" ] || fail "lintian $(basename "$package"): $tags"
  echo "lintian $(basename "$package"): no tags"
done

dpkg-query -W -f='${Status}' mirnavo 2>/dev/null | grep -q 'install ok installed' &&
  fail "mirnavo is installed already; this test installs and removes its own package"
trap '"${sudo_cmd[@]}" apt-get remove --purge -y -qq mirnavo >/dev/null 2>&1 || true' EXIT
# The tests come from the source package; the binary package under test is the one given.
"${sudo_cmd[@]}" autopkgtest --no-built-binaries "$dsc" "$deb" -- null

"${sudo_cmd[@]}" apt-get remove --purge -y -qq mirnavo >/dev/null
trap - EXIT
dpkg-query -W -f='${Status}' mirnavo 2>/dev/null | grep -q 'install ok installed' &&
  fail "the package is still installed after its removal"
[ ! -e /usr/bin/mirnavo ] || fail "/usr/bin/mirnavo is left after the removal"
echo "package test: ok"

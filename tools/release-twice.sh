#!/usr/bin/env bash
# Builds the release of the commit checked out twice, as two people would who each clone it: in
# two folders of different names and depths, one after the other, the second under another
# umask, locale and time zone, and without the Debian package's build-time tests
# (DEB_BUILD_OPTIONS=nocheck), which must not change the package either and which the first build
# has run. Then compares the two folders file by file, the .buildinfo but for the DEB_BUILD_OPTIONS
# it records; where files differ, diffoscope says how, and the script fails.
#   tools/release-twice.sh [--reuse]
# --reuse: the first build is tools/release.sh in this checkout, into dist/, reusing what its
# build folders already hold (CI's earlier stages built the Windows program and the web page);
# the second always starts from a fresh clone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse HEAD)

work=$(mktemp -d "${TMPDIR:-/tmp}/mirnavo-release-twice.XXXXXX")
trap 'rm -rf "$work"' EXIT

clone() {
  git clone --quiet --no-hardlinks "$root" "$1"
  git -C "$1" checkout --quiet --detach "$commit"
}

if [ "${1:-}" = --reuse ]; then
  first=$(bash tools/release.sh | tail -n 1)
else
  clone "$work/first/mirnavo"
  first=$(cd "$work/first/mirnavo" && bash tools/release.sh | tail -n 1)
fi
echo "first build: $first" >&2

# A Japanese locale, built into a folder of its own as the tests do, so that messages, sorting
# and number formats differ from the first build's whatever the machine has generated.
mkdir -p "$work/locales"
localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8"
second_dir=$work/second/another-place/mirnavo-checkout
(
  umask 077
  clone "$second_dir"
  cd "$second_dir"
  LOCPATH=$work/locales LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 TZ=JST-9 DEB_BUILD_OPTIONS=nocheck \
    bash tools/release.sh | tail -n 1
) >"$work/second.out"
second=$(tail -n 1 "$work/second.out")
echo "second build: $second" >&2

# Each .buildinfo records the DEB_BUILD_OPTIONS its build had, and the second build's has the
# nocheck it was given: that line is the one difference allowed. SHA256SUMS, which lists the
# .buildinfo, follows from the files.
without_options() { grep -v '^ DEB_BUILD_OPTIONS=' "$1"; }
same() {
  case $1 in
    SHA256SUMS) return 0 ;;
    *.buildinfo) cmp -s <(without_options "$first/$1") <(without_options "$second/$1") ;;
    *) cmp -s "$first/$1" "$second/$1" ;;
  esac
}
differ=()
for file in "$first"/*; do
  same "$(basename "$file")" || differ+=("$(basename "$file")")
done
if [ "$(ls "$first")" = "$(ls "$second")" ] && [ ${#differ[@]} -eq 0 ]; then
  echo "the two builds are the same; their .buildinfo files record these DEB_BUILD_OPTIONS:" >&2
  grep -h '^ DEB_BUILD_OPTIONS=' "$first"/*.buildinfo "$second"/*.buildinfo >&2
  cat "$first/SHA256SUMS"
  exit 0
fi
echo "FAIL: the two builds differ" >&2
diff "$first/SHA256SUMS" "$second/SHA256SUMS" >&2 || true
bash tools/install-packages.sh compare >&2
for name in "${differ[@]}"; do
  echo "---- diffoscope $name" >&2
  diffoscope --text - --max-report-size 200000 "$first/$name" "$second/$name" >&2 || true
done
exit 1

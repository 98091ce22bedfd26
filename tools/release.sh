#!/usr/bin/env bash
# Builds every artifact of a release from the commit checked out, installing what is missing,
# into dist/ (or the folder given): the Debian source package, the binary package built from it
# and its .buildinfo, the Windows installer and zip, the web site as a .tar.gz, the source tarball,
# and SHA256SUMS over them. Built twice from one commit with the same package versions, anywhere
# and at any time, they come out the same to the byte (tools/release-twice.sh checks that). The
# last line of output is the folder.
#   tools/release.sh [DIST_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dist=$(realpath -m "${1:-dist}")

# File modes go into every archive; the caller's umask must not.
umask 022
# Every time stamp that goes into an artifact is the last commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# The release is the commit, so the tracked files must be as committed.
if ! git diff --quiet HEAD --; then
  echo "release.sh: the working tree differs from HEAD; commit or stash first" >&2
  exit 1
fi
version=$(sed -n 's/^project(Mirnavo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no project version in CMakeLists.txt" >&2; exit 1; }
python3 tools/checks/check_versions.py "$version" . >&2

# What the Debian packaging itself needs; the package's build dependencies come from
# debian/control below.
bash tools/install-packages.sh release >&2
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get build-dep -y -qq --no-install-recommends "$root" >&2
fi

work=$root/build-release
rm -rf "$work" "$dist"
mkdir -p "$work/source" "$dist"

# gzip -n: no name or time stamp in the header. git archive stamps every entry with the
# commit's time and gives the files the modes git keeps (644 and 755), in the tree's order.
archive() { git archive --format=tar --prefix="mirnavo-$version/" HEAD "$@" | gzip -9n; }
archive >"$dist/mirnavo-$version.tar.gz"
# Debian's upstream tarball: the same tree without debian/, which the .debian.tar carries.
archive ':(exclude)debian' >"$work/source/mirnavo_$version.orig.tar.gz"

# The source package from the upstream tarball and debian/, then the binary package from the
# source package, in a folder of its own. dpkg-source and dpkg-deb sort their archives and
# clamp the times to SOURCE_DATE_EPOCH; dh_strip_nondeterminism and dh_fixperms normalise the
# files in the .deb.
tar -xzf "$dist/mirnavo-$version.tar.gz" -C "$work/source"
(cd "$work/source" && dpkg-source --build "mirnavo-$version" >&2)
debian_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
dsc=$work/source/mirnavo_$debian_version.dsc
built=$(bash tools/lib/build-deb.sh "$dsc" "$work" | tail -n 2)
mapfile -t package <<<"$built"
cp "$dsc" "$work/source/mirnavo_$version.orig.tar.gz" \
  "$work/source/mirnavo_$debian_version.debian.tar.xz" "${package[@]}" "$dist/"

# The Windows program's installer and zip. The zip's entries take the commit's time, in name
# order, whatever the build folder's files say.
windows=$(bash tools/build-windows.sh | tail -n 2 | head -n 1)
cp "$windows" "$dist/"
cp "build-windows/mirnavo-$version-win64.zip" "$dist/"
strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" \
  "$dist/mirnavo-$version-win64.zip" >&2

# The web site, ready to unpack on any static host: sorted, the commit's time, no owner.
site=$(bash tools/build-web.sh | tail -n 1)
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  --mode=u=rwX,go=rX --format=gnu --transform="s|^site|mirnavo-$version-web|" \
  -C "$(dirname "$site")" -cf - "$(basename "$site")" | gzip -9n >"$dist/mirnavo-$version-web.tar.gz"

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
  xargs sha256sum >SHA256SUMS)
echo "release $version:" >&2
(cd "$dist" && ls -l --time-style=+ | tail -n +2 | awk '{print "  " $5 "\t" $NF}') >&2
echo "$dist"

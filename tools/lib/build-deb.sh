#!/usr/bin/env bash
# Builds the Debian binary package from a source package as a release does: extracts it into
# WORK/binary and builds there, leaving the .deb and its .buildinfo in WORK, whose paths are the
# last two lines of output. tools/release.sh runs it on this machine,
# tools/checks/rebuild-in-root.sh in a fresh root, so that both build the same way. SOURCE_DATE_EPOCH must be set: it is the time of
# every file in the package.
#   tools/lib/build-deb.sh DSC WORK
set -euo pipefail
dsc=$(realpath "$1")
work=$(realpath -m "$2")
: "${SOURCE_DATE_EPOCH:?tools/lib/build-deb.sh: SOURCE_DATE_EPOCH must be set}"
export SOURCE_DATE_EPOCH
# File modes go into the package; the caller's umask must not.
umask 022
# Only the system's programs, whose packages and versions the .buildinfo records, not ones
# installed in a home folder or /usr/local.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
mkdir -p "$work"
rm -rf "$work/binary"
(cd "$work" && dpkg-source --extract "$dsc" binary >&2)
# One locale whoever builds: the .buildinfo records the locale variables, and nothing in the
# build may depend on the builder's.
(
  cd "$work/binary"
  unset LANG LANGUAGE "${!LC_@}"
  export LC_ALL=C.UTF-8
  DEB_BUILD_OPTIONS="parallel=$(nproc)${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
  export DEB_BUILD_OPTIONS
  dpkg-buildpackage -b -us -uc >&2
)
name=$(dpkg-parsechangelog -l "$work/binary/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$work/binary/debian/changelog" -S Version)
stem=$work/${name}_${version}_$(dpkg --print-architecture)
# The .buildinfo says what the package was built with: the packages installed and their versions,
# the architecture, the environment variables that reach a build. Its Build-Date is the moment the
# build ran, which would make every build's file differ; that line goes, the rest stays as
# dpkg-genbuildinfo wrote it.
sed -i '/^Build-Date: /d' "$stem.buildinfo"
echo "$stem.deb"
echo "$stem.buildinfo"

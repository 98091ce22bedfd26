#!/usr/bin/env bash
# Unpacks Debian packages of another architecture, with everything they depend on, into a folder
# that a cross build links against and qemu runs from:
#   tools/lib/target-sysroot.sh ARCH FOLDER PACKAGE...     e.g. arm64 build-qt/sysroot qt6-base-dev
# apt works on a private state in FOLDER.apt (its own package lists, an empty dpkg status), so
# the machine's own packages and its dpkg architectures stay as they are.
set -euo pipefail
arch=$1
sysroot=$(realpath -m "$2")
shift 2
state=$sysroot.apt
mkdir -p "$state"/lists/partial "$state"/archives/partial "$state"/sources.list.d \
  "$state"/preferences.d
: >"$state"/status
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$state"/sources.list <<SOURCES
deb [arch=$arch signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb [arch=$arch signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb [arch=$arch signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
SOURCES
apt_options=(
  -o APT::Architecture="$arch" -o APT::Architectures::="$arch"
  -o Dir::Etc::SourceList="$state"/sources.list -o Dir::Etc::SourceParts="$state"/sources.list.d
  -o Dir::Etc::Preferences="$state"/preferences -o Dir::Etc::PreferencesParts="$state"/preferences.d
  -o Dir::State::Lists="$state"/lists -o Dir::State::status="$state"/status
  -o Dir::Cache="$state"/cache -o Dir::Cache::Archives="$state"/archives
  -o APT::Sandbox::User=root -o Debug::NoLocking=1
)
apt-get "${apt_options[@]}" -qq update
apt-get "${apt_options[@]}" -qq -y --no-install-recommends --download-only install "$@"

rm -rf "$sysroot"
mkdir -p "$sysroot"
for deb in "$state"/archives/*.deb; do
  # The cross compiler brings the C library's headers that its C++ library was built with;
  # another version of them here, ahead of those in the include path, would be mixed with them.
  case $(basename "$deb") in libc6-dev_* | linux-libc-dev_*) continue ;; esac
  dpkg-deb --extract "$deb" "$sysroot"
done
# qemu looks up every path in the folder first: without these the programs would see only the
# fonts and font configuration unpacked here, not the machine's.
rm -rf "$sysroot"/usr/share/fonts "$sysroot"/etc/fonts

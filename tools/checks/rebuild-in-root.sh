#!/usr/bin/env bash
# Rebuilds a release's Debian binary package in a Debian 12 root of its own, as someone checking
# the release on another machine would, and compares it with the release's: the .deb byte for
# byte (diffoscope says how they differ) and the two .buildinfo files (what each build had
# installed, and its environment). The build is tools/lib/build-deb.sh, as in tools/release.sh, with
# the release's SOURCE_DATE_EPOCH, read from its .buildinfo. Needs root (debootstrap, chroot,
# namespaces). Exits 0 when the two .deb files are the same.
#   tools/checks/rebuild-in-root.sh [OPTION...] ROOT [DIST]   (DIST: default dist)
# ROOT is created with debootstrap (--variant=buildd, bookworm) when it does not exist; its apt
# sources are then bookworm alone, or with --updates bookworm, bookworm-updates and
# bookworm-security, whose versions the new root is upgraded to.
#   --updates         (new roots) take the stable and security updates too
#   --same-versions   install the packages the release's .buildinfo lists at its versions first
#                     (apt must find them: older ones are on snapshot.debian.org)
#   --user NAME       build as this unprivileged user (created in the root), not as root
#   --dir PATH        the folder inside the root to build in (default /srv/rebuild)
#   --hostname NAME   the host name the build sees (default this machine's)
# MIRROR: the Debian mirror for new roots (default http://deb.debian.org/debian; the security
# suite comes from its sibling debian-security). The rebuilt files are left in ROOT/PATH/out.
set -euo pipefail
fail() { echo "rebuild-in-root.sh: $*" >&2; exit 2; }
cd "$(dirname "$0")/../.."

updates=false same_versions=false upgrade=false user=root dir=/srv/rebuild host=$(hostname)
while [ $# -gt 0 ]; do
  case $1 in
    --updates) updates=true ;;
    --same-versions) same_versions=true ;;
    --user) user=$2; shift ;;
    --dir) dir=$2; shift ;;
    --hostname) host=$2; shift ;;
    -*) fail "unknown option $1" ;;
    *) break ;;
  esac
  shift
done
[ $# -ge 1 ] || fail "usage: tools/checks/rebuild-in-root.sh [--updates] [--same-versions] [--user NAME] [--dir PATH] [--hostname NAME] ROOT [DIST]"
[ "$(id -u)" -eq 0 ] || fail "needs root"
root=$(realpath -m "$1")
dist=$(realpath "${2:-dist}")
[[ $dir == /* ]] || fail "--dir needs an absolute path"

dsc=$(ls "$dist"/*.dsc)
buildinfo=$(ls "$dist"/*.buildinfo)
deb=$(ls "$dist"/*.deb)
epoch=$(sed -n 's/^ SOURCE_DATE_EPOCH="\([0-9]*\)"$/\1/p' "$buildinfo")
[ -n "$epoch" ] || fail "no SOURCE_DATE_EPOCH in the environment $buildinfo records"
pinned=()
if $same_versions; then
  mapfile -t pinned < <(sed -n '/^Installed-Build-Depends:/,/^[A-Z]/s/^ \([^ ]*\) (= \([^)]*\)).*/\1=\2/p' "$buildinfo")
  [ ${#pinned[@]} -gt 0 ] || fail "no Installed-Build-Depends in $buildinfo"
fi

if [ ! -d "$root" ]; then
  bash tools/install-packages.sh rebuild >&2
  mirror=${MIRROR:-http://deb.debian.org/debian}
  debootstrap --variant=buildd bookworm "$root" "$mirror" >&2
  if $updates; then
    {
      echo "deb $mirror bookworm main"
      echo "deb $mirror bookworm-updates main"
      echo "deb ${mirror%/debian}/debian-security bookworm-security main"
    } >"$root/etc/apt/sources.list"
    upgrade=true
  fi
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The source package (the .dsc and the files it lists) and the build script, in a fresh folder.
rm -rf "${root:?}$dir"
mkdir -p "$root$dir"
cp "$dsc" "$root$dir/"
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$dsc" | while read -r file; do
  cp "$dist/$file" "$root$dir/"
done
cp tools/lib/build-deb.sh "$root$dir/"
dsc_in_root=$dir/$(basename "$dsc")

# A mount namespace keeps /proc's mount out of this machine's table, a UTS namespace the host name
# to the build.
inside=$(
  cat <<'EOF'
set -euo pipefail
mount -t proc proc "$ROOT/proc"
hostname "$HOST"
in_root() { chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq
[ "$UPGRADE" = false ] || in_root apt-get upgrade -y -qq
in_root apt-get build-dep -y -qq --no-install-recommends "$DSC"
[ $# -eq 0 ] || in_root apt-get install -y -qq --no-install-recommends --allow-downgrades "$@"
in_root id "$BUILD_USER" >/dev/null 2>&1 || in_root useradd --create-home "$BUILD_USER"
in_root chown -R "$BUILD_USER:" "$DIR"
# Numeric ids: names would be looked up in this machine's user database, not the root's.
ids=$(in_root id -u "$BUILD_USER"):$(in_root id -g "$BUILD_USER")
home=$(in_root getent passwd "$BUILD_USER" | cut -d: -f6)
chroot --userspec="$ids" "$ROOT" /usr/bin/env -i \
  PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" USER="$BUILD_USER" LOGNAME="$BUILD_USER" \
  SOURCE_DATE_EPOCH="$EPOCH" DEB_BUILD_OPTIONS="$OPTIONS" \
  bash -c 'cd "$1" && bash build-deb.sh "$2" out' - "$DIR" "$DSC"
EOF
)
start=$SECONDS
ROOT=$root HOST=$host DSC=$dsc_in_root DIR=$dir BUILD_USER=$user EPOCH=$epoch UPGRADE=$upgrade \
  OPTIONS=${DEB_BUILD_OPTIONS:-} unshare --mount --uts --pid --fork \
  bash -c "$inside" - "${pinned[@]}" >&2
echo "rebuilt in $((SECONDS - start)) s in $root$dir/out" >&2

rebuilt_deb=$root$dir/out/$(basename "$deb")
rebuilt_buildinfo=$root$dir/out/$(basename "$buildinfo")
echo "---- what the two builds had (diff of the .buildinfo files, release's first)" >&2
diff "$buildinfo" "$rebuilt_buildinfo" >&2 || true
if cmp -s "$deb" "$rebuilt_deb"; then
  echo "the same .deb: $(sha256sum "$deb" | cut -d' ' -f1)" >&2
  exit 0
fi
echo "the .deb files differ ($(stat -c %s "$deb") and $(stat -c %s "$rebuilt_deb") bytes):" >&2
bash tools/install-packages.sh compare >&2
diffoscope --text - "$deb" "$rebuilt_deb" >&2 || true
exit 1

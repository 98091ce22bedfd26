#!/usr/bin/env bash
# Installs the Debian packages of the given lists in tools/packages/ that are missing, through
# sudo when not run as root:
#   tools/install-packages.sh LIST...     (for example: run test)
set -euo pipefail
lists=$(dirname "$0")/packages

missing=()
for list in "$@"; do
  [ -f "$lists/$list.txt" ] || { echo "no package list $lists/$list.txt" >&2; exit 2; }
  while read -r p; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done < <(grep -v -e '^#' -e '^$' "$lists/$list.txt")
done
[ ${#missing[@]} -gt 0 ] || exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

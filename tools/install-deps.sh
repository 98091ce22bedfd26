#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Mirnavo need.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  fonts-ipafont-gothic qt6-translations-l10n
  librsvg2-bin desktop-file-utils appstream file dpkg-dev lintian
  locales valgrind
  xvfb xauth xdotool x11-utils libx11-dev
  clang-14 libclang-rt-14-dev
  openbox xclip x11-xserver-utils imagemagick
  dbus dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  googletest qemu-user g++-i686-linux-gnu g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
  g++-mingw-w64-x86-64-posix wine wine64 nsis
  # The program on Wayland, and its test on a headless compositor with Japanese input.
  qt6-wayland sway wtype grim util-linux procps fcitx5 fcitx5-mozc fcitx5-frontend-qt6
  # A real screen reader reading the program, in its test.
  orca
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"

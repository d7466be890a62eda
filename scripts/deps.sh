#!/usr/bin/env bash
# Installs every Debian package Velquist needs to build, run and test.
# Idempotent: installs only what is missing, and refreshes the package lists
# only when something has to be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-gtk-platformtheme
  libx11-dev libxi-dev libxtst-dev libxkbcommon-dev libxkbcommon-x11-dev libx11-xcb-dev
  libevdev-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool trayer x11-utils fonts-dejavu-core dbus-x11 dbus-daemon
  clang libclang-rt-14-dev python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

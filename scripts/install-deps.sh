#!/usr/bin/env bash
# Installs every distribution package the project needs to build, run and test.
# Idempotent and quiet when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format lld
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-svg-dev qt6-positioning-dev qt6-image-formats-plugins
  qcoro-qt6-dev qtkeychain-qt6-dev
  librlottie-dev libphonenumber-dev nlohmann-json3-dev zlib1g-dev libicu-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-noto-color-emoji
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

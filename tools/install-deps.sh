#!/usr/bin/env bash
# Installs every Debian package the runtime, its tests and its tools need.
# Safe to run again: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libepoxy-dev libpng-dev zlib1g-dev libbz2-dev libjson-c-dev
  libfreetype-dev libvorbisidec-dev libzip-dev libgif-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libbox2d-dev libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

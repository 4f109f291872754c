#!/usr/bin/env bash
# Installs every Debian package the runtime, its tests and its tools need.
# Safe to run again: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libepoxy-dev libpng-dev zlib1g-dev libbz2-dev libjson-c-dev
  libfreetype-dev fonts-dejavu-core libvorbisidec-dev libzip-dev libgif-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libssl-dev libbox2d-dev libgtest-dev libgmock-dev libbenchmark-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth locales
  lua5.4 liblua5.4-dev vorbis-tools python3 librsvg2-dev libxml2-dev
  clang libclang-rt-dev llvm lld
)
# "--player": also what only a player's run uses (the text, login and file
# dialogs of the game's interaction builtins).
if [ "${1:-}" = "--player" ]; then PACKAGES+=(zenity); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Locales the tests run under to prove results do not follow the locale.
for loc in de_DE.UTF-8 tr_TR.UTF-8; do
  name="${loc%.UTF-8}.utf8"
  if ! locale -a 2>/dev/null | grep -qi "^${name}$"; then
    if ! grep -q "^${loc} UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "${loc} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    need_gen=1
  fi
done
if [ "${need_gen:-0}" = 1 ]; then $SUDO locale-gen >/dev/null; fi

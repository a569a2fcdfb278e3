#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev
  libsqlite3-dev sqlite3
  libzip-dev zip unzip
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev curl
  libhunspell-dev hunspell-it
  pxlib-dev
  libreoffice-writer-nogui
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  poppler-utils python3 python3-pyftpdlib python3-openssl
  xvfb xauth fonts-dejavu-core fonts-liberation2 fonts-droid-fallback
  adwaita-icon-theme qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"

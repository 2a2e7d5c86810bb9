#!/usr/bin/env bash
# Installs the Debian packages the suite builds and tests with, when any is missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev libpng-dev nlohmann-json3-dev tmux clang libclang-rt-dev locales
          libhamlib-utils libsdl2-dev xvfb xauth libx11-dev libxtst-dev libcurl4-openssl-dev
          python3 python3-icalendar ncurses-term help2man groff-base man-db gzip dpkg-dev file faketime)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    sudo apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
fi

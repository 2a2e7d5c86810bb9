#!/usr/bin/env bash
# Installs the Debian packages the suite needs, when any is missing:
#   scripts/deps.sh       what building, running and testing need (scripts/test.sh)
#   scripts/deps.sh run   what building and running need (scripts/run.sh)
# When everything is installed it says nothing and asks no package manager (no sudo).
set -euo pipefail
run=(cmake g++ make pkg-config libncurses-dev ncurses-term libpng-dev nlohmann-json3-dev
     libcurl4-openssl-dev libsdl2-dev help2man groff-base gzip libhamlib-utils)
test=(libgtest-dev libgmock-dev libbenchmark-dev tmux clang libclang-rt-dev locales python3 python3-icalendar man-db
      dpkg-dev file xvfb xauth libx11-dev libxtst-dev faketime)
case "${1:-all}" in
  run) packages=("${run[@]}") ;;
  all) packages=("${run[@]}" "${test[@]}") ;;
  *) echo "usage: scripts/deps.sh [run]" >&2; exit 2 ;;
esac
# One query for all: the packages dpkg knows as installed.
installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null |
            awk '$1 == "installed" { print $2 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

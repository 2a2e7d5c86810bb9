#!/usr/bin/env bash
# Builds what is needed and starts the suite's menu in the station folder
# ($ORBIT_STATION, default ~/orbit-station), prepared on first use; with a program's
# name and its arguments, that program there instead (scripts/run.sh passes --sat ISS).
# The build is of the target `suite`, everything `cmake --install build` installs, with
# one progress count; a build that is up to date says so at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --help ]; then
  cat <<'HELP'
Usage: scripts/run.sh [PROGRAM [ARGUMENT...]]

Installs the Debian packages that building and running need when any is missing,
builds the programs and their manual pages in build/ of this checkout, and starts the
menu, orbhome, in the station folder ($ORBIT_STATION, default ~/orbit-station),
prepared on first use. With a program's name (orbhome, predictor, tracker,
element-editor, station-setup, element-import, map-image, passes) and its arguments,
that program runs there instead, as the installed orbit-suite runs it: standard output
is the program's alone, what this script and the build say goes to standard error.
HELP
  exit 0
fi
# Standard output is kept for the program; the packages and the build report on
# standard error, as the launcher does.
exec 3>&1 1>&2
"$root/scripts/deps.sh" run
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  echo "run.sh: configuring the build in $root/build"
  # The programs alone: the tests and benchmarks have a build of their own (scripts/test.sh).
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIT_BUILD_TESTS=OFF -DORBIT_BENCH=OFF \
    >/dev/null
fi
echo "run.sh: building the programs in $root/build (the first build takes a minute or two)"
cmake --build "$root/build" -j "$(nproc)" --target suite
echo "run.sh: the programs are ready in $root/build/bin"
exec "$root/scripts/orbit-suite.sh" "$root/build/bin" "$root/data" "$@" 1>&3 3>&-

#!/usr/bin/env bash
# scripts/run.sh with a program's name, as a user runs it from the checkout: the build is
# brought up to date and the program runs in the station folder, and standard output is
# the program's alone (the packages' and the build's reports go to standard error), so
# that `scripts/run.sh passes --format csv > passes.csv` is a pass list. --help says how
# to use it without building anything.
#   run_command_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export ORBIT_CLOCK='11-30-2026 12:00:00'
export ORBIT_ELEMENT_SOURCE=http://127.0.0.1:1/elements.txt  # nothing listens on port 1
export ORBIT_STATION=$work/station

# A checkout whose build/ is this build folder: run.sh only brings it up to date.
mkdir "$work/checkout"
for part in scripts data; do ln -s "$src/$part" "$work/checkout/$part"; done
ln -s "$build" "$work/checkout/build"

"$work/checkout/scripts/run.sh" passes --format csv --days 1 --sat ISS </dev/null >"$work/out" 2>"$work/err" ||
  fail "run.sh ended with $?: $(cat "$work/err")"
[[ "$(head -n 1 "$work/out")" == satellite,date,aos,* ]] ||
  fail "standard output does not begin with the pass list's header: $(head -n 3 "$work/out")"
[ "$(grep -vc '^ISS,' "$work/out")" -eq 1 ] || fail "standard output holds more than the pass list: $(cat "$work/out")"
grep -q "^run.sh: the programs are ready in $work/checkout/build/bin" "$work/err" ||
  fail "run.sh's own lines are not on standard error: $(cat "$work/err")"
grep -q "Built target suite" "$work/err" || fail "the build's report is not on standard error: $(cat "$work/err")"

# --help: the usage on standard output, at once: no package installed, no build (a
# cmake, apt-get or sudo found first on the PATH would say so and stop).
mkdir "$work/watch"
for tool in cmake apt-get sudo; do
  printf '#!/bin/sh\necho "%s was started" >&2\nexit 1\n' "$tool" > "$work/watch/$tool"
  chmod +x "$work/watch/$tool"
done
PATH=$work/watch:$PATH "$work/checkout/scripts/run.sh" --help </dev/null >"$work/out" 2>"$work/err" ||
  fail "run.sh --help ended with $?: $(cat "$work/err")"
[ "$(head -n 1 "$work/out")" = "Usage: scripts/run.sh [PROGRAM [ARGUMENT...]]" ] ||
  fail "run.sh --help: $(cat "$work/out" "$work/err")"
[ ! -s "$work/err" ] || fail "run.sh --help said on standard error: $(cat "$work/err")"
echo "run command: a program's output its own, the build's on standard error; --help at once"

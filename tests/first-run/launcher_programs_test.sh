#!/usr/bin/env bash
# The launcher with a program's name: the program runs in the station folder (prepared
# first when new) with the arguments given, its output and exit status its own; a name
# that is no program of the suite is refused.
#   launcher_programs_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
src=$1
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export ORBIT_CLOCK='11-30-2026 12:00:00'
export ORBIT_ELEMENT_SOURCE=http://127.0.0.1:1/elements.txt  # nothing listens on port 1
export ORBIT_STATION=$work/station
cd "$work"  # not the station folder

# suite PROGRAM ARGUMENT...: the launcher; standard output to out, standard error to err.
suite() { "$src/scripts/orbit-suite.sh" "$bin" "$src/data" "$@" </dev/null >"$work/out" 2>"$work/err"; }

suite station-setup --locator JO01 --call G0ABC || fail "station-setup ended with $?: $(cat "$work/err")"
printf '51.5,359,0,"G0ABC",180,320,948,2\r\n' | cmp -s - "$ORBIT_STATION/QTH.DAT" ||
  fail "QTH.DAT of the station folder is not the one asked for"
[ "$(cat "$work/out")" = "station-setup: MAP.DAT and QTH.DAT saved for G0ABC at 51.5 N 1 E, 0 m, the map centred on 0 in colour 2" ] ||
  fail "standard output is not station-setup's alone: $(cat "$work/out")"
[ -s "$ORBIT_STATION/ELEMENTS.DAT" ] || fail "the new station folder was not prepared first"
[ ! -e "$work/QTH.DAT" ] || fail "the program ran in the current folder"

# Output and exit status are the program's own.
suite passes --format csv --days 1 --sat ISS || fail "passes ended with $?: $(cat "$work/err")"
[[ "$(head -n 1 "$work/out")" == satellite,date,aos,* ]] ||
  fail "the pass list does not begin with its header: $(head -n 1 "$work/out")"
status=0
suite station-setup --locator JO01 --call G0ABC --color 99 || status=$?
[ "$status" -eq 2 ] || fail "a refused option ended with $status, not 2"

# Only a program of the suite, by its name.
for name in sh ../bin/tracker "$bin/tracker" orbit-suite; do
  status=0
  suite "$name" || status=$?
  [ "$status" -eq 2 ] || fail "'$name' ended with $status, not 2"
  grep -q "is no program of the suite; the programs are: orbhome predictor tracker" "$work/err" ||
    fail "'$name' was not refused by name: $(cat "$work/err")"
done
echo "launcher programs: run in the station folder, their output and status their own, others refused"

#!/usr/bin/env bash
# The first run: the launcher prepares a station folder (default station, MAP.DAT drawn
# by station-setup, sample satellites imported), and the predictor and the tracker then
# show the sample satellites with no further step. Every program runs with the clock at
# a day when the sample sets are fresh (ORBIT_CLOCK), whatever the date of the test.
#   first_run_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
src=$1
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

export ORBIT_CLOCK='11-30-2026 12:00:00'

# Prepare; the menu itself cannot start without a terminal, which is expected here.
ORBIT_STATION=$work/station "$src/scripts/orbit-suite.sh" "$bin" "$src/data" </dev/null >/dev/null 2>&1 || true
cd "$work/station"
for f in LATLONG.DAT QTH.DAT MAP.DAT ELEMENTS.DAT; do [ -s "$f" ] || fail "$f was not prepared"; done
[ "$(stat -c %s MAP.DAT)" -eq 16391 ] || fail "MAP.DAT has the wrong size"
[ "$(stat -c %s ELEMENTS.DAT)" -eq $((20 * 62)) ] || fail "ELEMENTS.DAT does not hold 20 satellites"
printf '51.5,0,45,"NOCALL",180,320,948,2\r\n' | cmp -s - QTH.DAT || fail "QTH.DAT is not the default station"

# A second start overwrites nothing.
touch -d '2001-01-01' QTH.DAT MAP.DAT ELEMENTS.DAT
ORBIT_STATION=$work/station "$src/scripts/orbit-suite.sh" "$bin" "$src/data" </dev/null >/dev/null 2>&1 || true
[ "$(stat -c %Y QTH.DAT)" = "$(stat -c %Y MAP.DAT)" ] && [ "$(date -u -d @"$(stat -c %Y ELEMENTS.DAT)" +%Y)" = 2001 ] ||
  fail "a second start changed the station files"

# The tracker: Enter twice keeps the clock, eight steps fill the table, Esc ends.
printf '\n\n<Idle 9><Esc>' > tracker.keys
ORBIT_MENU=none "$bin/tracker" --keys tracker.keys --screen-dump tracker.screen 2>/dev/null ||
  fail "the tracker did not end by its hand-over"
for name in ISS SO50 AO7 AO10 AO27 FO29 RS44 IO117; do
  grep -Eq "^ +$name +[0-9]+ +-?[0-9]+ +[0-9]+" tracker.screen || fail "the tracker shows no row for $name"
done

# The predictor: the clock's day, 2 hours from 0h, 10-minute steps, to the screen, ISS.
printf '2026\n11\n30\n0\n0\n2\n0\n10\nS1\n0\n<Idle 20>x' > predictor.keys
ORBIT_MENU=none "$bin/predictor" --keys predictor.keys --screen-dump predictor.screen 2>/dev/null ||
  fail "the predictor did not end by its hand-over"
grep -q "Orbital Elements for ISS" predictor.screen || fail "the predictor shows no element summary for ISS"
grep -q "END OF JOB." predictor.screen || fail "the predictor did not finish its table"
echo "first run: station folder prepared, tracker and predictor show the sample satellites"

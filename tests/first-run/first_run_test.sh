#!/usr/bin/env bash
# The launcher's first start of a station folder, with the element source reachable (the
# local test server), unreachable, and unreachable in 2029, when the sample sets are too
# old for the predictor and the tracker. Each start runs at its own ORBIT_CLOCK.
#   first_run_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
src=$1
bin=$2
work=$(mktemp -d)
server=""
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# launch FOLDER: the launcher's start in FOLDER; what it says goes to FOLDER.said. The
# menu itself cannot start without a terminal, which is expected here.
launch() {
  ORBIT_STATION=$1 "$src/scripts/orbit-suite.sh" "$bin" "$src/data" </dev/null >/dev/null 2>"$1.said" || true
}
# menu FOLDER KEYS: the menu's screen in FOLDER after KEYS, on standard output.
menu() {
  (cd "$1" && printf '%s' "$2" > .keys && ORBIT_MENU=none "$bin/orbhome" --keys .keys --screen-dump .screen \
     >/dev/null 2>&1 || true)
  cat "$1/.screen"
}
# row N: row N of the screen on standard input, without the blanks around it.
row() { sed -n "${1}p" | sed -E 's/^ +//; s/ +$//'; }

# The local element source serves the amateur group of 25 November 2026.
python3 "$src/tests/support/http_test_server.py" --body "$src/tests/orbit/data/celestrak-amateur-2026-11-25.txt" \
  --port-file "$work/port" --log "$work/requests" --lifetime 60 &
server=$!
for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || fail "the local HTTP server did not start"
reachable="http://127.0.0.1:$(cat "$work/port")/elements.txt"
unreachable="http://127.0.0.1:1/elements.txt"  # nothing listens on port 1

# ---- 1. The source reachable: its sets, and IMPORT.TXT for menu entry 6 ----
station=$work/reachable
export ORBIT_CLOCK='11-30-2026 12:00:00'
ORBIT_ELEMENT_SOURCE=$reachable launch "$station"
cd "$station"
for f in LATLONG.DAT QTH.DAT MAP.DAT ELEMENTS.DAT IMPORT.TXT; do [ -s "$f" ] || fail "$f was not prepared"; done
[ "$(stat -c %s MAP.DAT)" -eq 16391 ] || fail "MAP.DAT has the wrong size"
printf '51.5,0,45,"NOCALL",180,320,948,2\r\n' | cmp -s - QTH.DAT || fail "QTH.DAT is not the default station"
[ "$(stat -c %s ELEMENTS.DAT)" -eq $((20 * 62)) ] || fail "ELEMENTS.DAT does not hold 20 satellites"
[ "$(head -n 1 IMPORT.TXT)" = "source $reachable" ] || fail "IMPORT.TXT does not name the source: $(head -n 1 IMPORT.TXT)"
grep -q "^/elements.txt " "$work/requests" || fail "the source was not asked"
grep -q "element sets imported from $reachable" "$station.said" || fail "the launcher did not say so: $(cat "$station.said")"
# Before the fetch, which may take its whole time limit, the launcher says what it waits for.
[ "$(head -n 1 "$station.said")" = "orbit-suite: fetching the first element sets from $reachable (10 seconds at most)" ] ||
  fail "the launcher's first line: $(cat "$station.said")"
[ "$(menu "$station" 0 | row 20)" = "Elements: 20 sets, oldest 6 days" ] ||
  fail "the menu's elements row: $(menu "$station" 0 | row 20)"
# Entry 6 runs the saved update at once (no key for the looks at the keys while it runs).
[ "$(menu "$station" '6<Idle 100000>' | row 24)" = "ELEMENTS.DAT is updated. Press a key for the menu." ] ||
  fail "entry 6 did not update: $(cat "$station/.screen")"

# A second start overwrites nothing.
touch -d '2001-01-01' QTH.DAT MAP.DAT ELEMENTS.DAT IMPORT.TXT
ORBIT_ELEMENT_SOURCE=$reachable launch "$station"
for f in QTH.DAT MAP.DAT ELEMENTS.DAT IMPORT.TXT; do
  [ "$(date -u -d @"$(stat -c %Y "$f")" +%Y)" = 2001 ] || fail "a second start changed $f"
done

# ---- 2. The source unreachable: the sample sets, with their age ----
station=$work/unreachable
export ORBIT_CLOCK='01-03-2027 12:00:00'
ORBIT_ELEMENT_SOURCE=$unreachable launch "$station"
cd "$station"
[ "$(stat -c %s ELEMENTS.DAT)" -eq $((20 * 62)) ] || fail "ELEMENTS.DAT does not hold the 20 sample satellites"
[ "$(head -n 1 IMPORT.TXT)" = "source $unreachable" ] || fail "IMPORT.TXT does not name the source"
grep -q "no element sets from $unreachable .*; the sample sets were imported instead, 40 days old" "$station.said" ||
  fail "no line on the samples' age: $(cat "$station.said")"
[ "$(menu "$station" 0 | row 20)" = "Elements: 20 sets, oldest 40 days (20 older than 14 days: choose 6)" ] ||
  fail "the menu's elements row: $(menu "$station" 0 | row 20)"
# The tracker: Enter twice keeps the clock, eight steps fill the table, Esc ends.
printf '\n\n<Idle 9><Esc>' > tracker.keys
ORBIT_MENU=none "$bin/tracker" --keys tracker.keys --screen-dump tracker.screen 2>/dev/null ||
  fail "the tracker did not end by its hand-over"
for name in ISS SO50 AO7 AO10 AO27 FO29 RS44 IO117; do
  grep -Eq "^ +$name +[0-9]+ +-?[0-9]+ +[0-9]+" tracker.screen || fail "the tracker shows no row for $name"
done
# The predictor: 30 November 2026, 2 hours from 0h, 10-minute steps, to the screen, ISS.
printf '2026\n11\n30\n0\n0\n2\n0\n10\nS1\n0\n<Idle 20>x' > predictor.keys
ORBIT_MENU=none "$bin/predictor" --keys predictor.keys --screen-dump predictor.screen 2>/dev/null ||
  fail "the predictor did not end by its hand-over"
grep -q "Orbital Elements for ISS" predictor.screen || fail "the predictor shows no element summary for ISS"
grep -q "END OF JOB." predictor.screen || fail "the predictor did not finish its table"

# ---- 3. In 2029, unreachable: the samples are too old, and the menu says so ----
station=$work/later
export ORBIT_CLOCK='06-01-2029 12:00:00'
ORBIT_ELEMENT_SOURCE=$unreachable launch "$station"
[ ! -s "$station/ELEMENTS.DAT" ] || fail "ELEMENTS.DAT holds sets the programs refuse"
[ "$(head -n 1 "$station/IMPORT.TXT")" = "source $unreachable" ] || fail "IMPORT.TXT does not name the source"
grep -q "no element sets yet" "$station.said" || fail "the launcher did not say so: $(cat "$station.said")"
[ "$(menu "$station" 0 | row 20)" = "No element sets yet: choose 6 Update elements" ] ||
  fail "the menu's elements row: $(menu "$station" 0 | row 20)"
# ---- 4. A file as the source: kept in IMPORT.TXT as an absolute path ----
station=$work/file
export ORBIT_CLOCK='11-30-2026 12:00:00'
cp "$src/tests/orbit/data/celestrak-amateur-2026-11-25.txt" "$work/amateur.txt"
(cd "$work" && ORBIT_ELEMENT_SOURCE=amateur.txt launch "$station")
[ "$(head -n 1 "$station/IMPORT.TXT")" = "source $work/amateur.txt" ] || fail "IMPORT.TXT: $(head -n 1 "$station/IMPORT.TXT")"
[ "$(stat -c %s "$station/ELEMENTS.DAT")" -eq $((20 * 62)) ] || fail "ELEMENTS.DAT does not hold the file's 20 satellites"
grep -q "element sets imported from $work/amateur.txt" "$station.said" || fail "the launcher said: $(cat "$station.said")"

# ---- 5. A source with a line end would be two lines of IMPORT.TXT: refused ----
station=$work/refused
status=0
ORBIT_STATION=$station ORBIT_ELEMENT_SOURCE=$'http://127.0.0.1:1/x\nreplace-all' \
  "$src/scripts/orbit-suite.sh" "$bin" "$src/data" </dev/null >/dev/null 2>"$station.said" || status=$?
[ "$status" -eq 2 ] || fail "a source with a line end ended with $status, not 2"
[ ! -e "$station" ] || fail "the station folder was made all the same"
grep -q "ORBIT_ELEMENT_SOURCE holds a control character" "$station.said" || fail "the launcher said: $(cat "$station.said")"
echo "first run: from the source, from the samples, no sets in 2029, a file source, a bad source refused"

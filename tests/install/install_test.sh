#!/usr/bin/env bash
# `cmake --install` puts the programs and the data under a prefix so that the installed
# launcher prepares a station folder from any folder and the menu finds the programs
# beside it.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Every program runs at a day when the sample sets are fresh, whatever the date of the test.
export ORBIT_CLOCK="11-30-2026 12:00:00"
# The first start asks no server: nothing listens on port 1 of the loopback.
export ORBIT_ELEMENT_SOURCE="http://127.0.0.1:1/elements.txt"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
programs=$work/prefix/lib/orbit-suite/bin
for p in orbhome predictor tracker element-editor station-setup element-import map-image passes; do
  [ -x "$programs/$p" ] || fail "lib/orbit-suite/bin/$p was not installed"
done
# The window plugin beside them, the only part that links SDL2: the programs load it only
# for a window.
[ -f "$programs/orbit-window.so" ] || fail "lib/orbit-suite/bin/orbit-window.so was not installed"
readelf -d "$programs/orbit-window.so" | grep -q "NEEDED.*libSDL2" || fail "the window plugin does not link SDL2"
for p in orbhome predictor tracker element-editor station-setup element-import map-image passes; do
  ! readelf -d "$programs/$p" | grep -q "NEEDED.*libSDL2" || fail "$p links SDL2 itself"
done
for p in orbit-suite element-import passes; do
  [ -x "$work/prefix/bin/$p" ] || fail "bin/$p was not installed"
done
[ -L "$work/prefix/bin/element-import" ] || fail "bin/element-import is no link to the program"
[ -s "$work/prefix/share/man/man1/tracker.1.gz" ] || fail "the manual pages were not installed"
[ -s "$work/prefix/share/man/man5/orbit-suite.5.gz" ] || fail "the data files' manual page was not installed"
for f in LATLONG.DAT amateur-sample.tle first-update.txt; do
  [ -s "$work/prefix/share/orbit-suite/$f" ] || fail "share/orbit-suite/$f was not installed"
done

# From an unrelated folder: the launcher prepares the station, then the menu (which
# needs a terminal) is started from the installed folder.
mkdir -p "$work/elsewhere" && cd "$work/elsewhere"
out=$(ORBIT_STATION=$work/station "$work/prefix/bin/orbit-suite" </dev/null 2>&1 || true)
for f in QTH.DAT MAP.DAT ELEMENTS.DAT LATLONG.DAT; do [ -s "$work/station/$f" ] || fail "$f was not prepared"; done
grep -q "orbhome: needs a terminal" <<<"$out" || fail "the installed menu was not started: $out"

# Every program is a subcommand of the installed launcher, run in the station folder.
out=$(ORBIT_STATION=$work/station "$work/prefix/bin/orbit-suite" station-setup --locator PM95vq --call JA1XYZ \
      </dev/null 2>&1) || fail "orbit-suite station-setup failed: $out"
grep -q "saved for JA1XYZ at 35.6875 N 139.7917 E" <<<"$out" || fail "orbit-suite station-setup said: $out"
grep -q '"JA1XYZ"' "$work/station/QTH.DAT" || fail "orbit-suite station-setup did not write the station's QTH.DAT"
"$work/prefix/bin/orbit-suite" --help | grep -qF "Usage: orbit-suite [PROGRAM [ARGUMENT...]]" ||
  fail "orbit-suite --help does not tell the program form"

# The installed menu hands over to the installed programs beside it.
printf '3' > "$work/menu.keys"
err=$(cd "$work/station" && "$programs/orbhome" --keys "$work/menu.keys" 2>&1 >/dev/null || true)
grep -q "hand-over: predictor" <<<"$err" || fail "the menu did not hand over to the predictor: $err"
echo "install: programs and data installed; the launcher and the menu work from any folder"

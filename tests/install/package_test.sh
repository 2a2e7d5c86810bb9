#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes in the build folder, unpacked into a
# scratch folder (never installed): its control fields, its files, and the unpacked
# launcher preparing a station folder on its first start.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Every program runs at a day when the sample sets are fresh, whatever the date of the test.
export ORBIT_CLOCK="11-30-2026 12:00:00"
# The first start asks no server: nothing listens on port 1 of the loopback.
export ORBIT_ELEMENT_SOURCE="http://127.0.0.1:1/elements.txt"
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is needed"; exit 77; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/out/orbit-suite_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no orbit-suite_*.deb was made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orbit-suite ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = hamradio ] || fail "Section is $(field Section)"
[ -n "$(field Version)" ] || fail "no Version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
# The runtime libraries, found from what the programs and the window plugin link; a build
# that links the C++ library, ncurses and libpng into the programs needs none of those
# three packages for them (the plugin still takes the C++ library).
static=$(sed -n 's/^ORBIT_STATIC_LIBS:BOOL=//p' "$build/CMakeCache.txt")
needed="libc6 libstdc++6 libcurl4 libsdl2-2.0-0"
[ "$static" = ON ] || needed="$needed libncursesw6 libpng16-16"
for lib in $needed; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

listing=$(dpkg-deb -c "$deb")
for path in ./usr/bin/orbit-suite ./usr/lib/orbit-suite/bin/orbhome ./usr/lib/orbit-suite/bin/tracker \
            ./usr/lib/orbit-suite/bin/predictor ./usr/lib/orbit-suite/bin/station-setup \
            ./usr/lib/orbit-suite/bin/element-editor ./usr/lib/orbit-suite/bin/element-import \
            ./usr/lib/orbit-suite/bin/orbit-window.so \
            ./usr/share/orbit-suite/LATLONG.DAT ./usr/share/orbit-suite/amateur-sample.tle \
            ./usr/share/orbit-suite/first-update.txt \
            ./usr/share/man/man1/tracker.1.gz ./usr/share/man/man5/orbit-suite.5.gz; do
  grep -q " $path\( \|$\)" <<<"$listing" || fail "the package lacks $path"
done
for tool in element-import passes; do
  grep -q " ./usr/bin/$tool -> ../lib/orbit-suite/bin/$tool" <<<"$listing" ||
    fail "/usr/bin/$tool is no link to the program"
done
grep -q " ./usr/share/man/man1/passes.1.gz" <<<"$listing" || fail "the package lacks passes.1.gz"
# Programs with short generic names stay out of /usr/bin.
for p in tracker predictor orbhome station-setup element-editor; do
  ! grep -q " ./usr/bin/$p\( \|$\)" <<<"$listing" || fail "/usr/bin/$p would clash with other software"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
if [ "$static" = ON ]; then
  for p in tracker passes map-image; do
    shared=$(readelf -d "$root/usr/lib/orbit-suite/bin/$p" | grep -E 'NEEDED.*(stdc\+\+|ncurses|tinfo|png|libz)' || true)
    [ -z "$shared" ] || fail "$p loads at run time what it was linked with: $shared"
  done
fi
# The whole text first: grep -q ending early would break the pipe under pipefail.
help=$("$root/usr/bin/element-import" --help) || fail "the linked element-import does not run"
grep -q "ELEMENTS.DAT" <<<"$help" || fail "the linked element-import's --help does not name ELEMENTS.DAT"
mkdir -p "$work/elsewhere" && cd "$work/elsewhere"
out=$(ORBIT_STATION=$work/station "$root/usr/bin/orbit-suite" </dev/null 2>&1 || true)
for f in QTH.DAT MAP.DAT ELEMENTS.DAT LATLONG.DAT; do
  [ -s "$work/station/$f" ] || fail "the first start did not prepare $f: $out"
done
grep -q "orbhome: needs a terminal" <<<"$out" || fail "the unpacked menu was not started: $out"
grep -q "NOCALL" "$work/station/QTH.DAT" || fail "the default station was not written"
echo "package: $(basename "$deb"), Depends: $depends; unpacked, it prepares a station folder"

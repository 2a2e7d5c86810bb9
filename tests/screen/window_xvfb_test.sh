#!/usr/bin/env bash
# The window front-end on a virtual X display (Xvfb, started here by xvfb-run on a free
# display number, without TCP): the tracker's map as a screenshot of the window,
# compared with the PBM screen dump at the window's whole scale factors; typed keys
# (digits, '-', Backspace, Enter, F9, Esc, Ctrl-C) reaching the program; closing the
# window ending it as Ctrl-C does; the beep's sound; the menu started in a window
# starting its programs in windows; without a display, a message and status 1.
#   window_xvfb_test.sh BIN_DIR   (SUITE_SOURCE_DIR in the environment)
set -u
bin=$(realpath "$1")
self=$(realpath "$0")
export SDL_AUDIODRIVER=dummy
export ORBIT_CLOCK="11-25-2026 12:00:00"
export LSAN_OPTIONS="suppressions=$SUITE_SOURCE_DIR/tests/screen/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# In a sanitizer build (clang's), the leak check of a program with a window cannot
# work: the check's thread stopper crashes on the display libraries' threads, and with
# use_tls=0 what is left are allocations of drivers already unloaded, which no
# suppression can name. AddressSanitizer and UndefinedBehaviorSanitizer still check
# these runs; the leak check still covers every other test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [[ -z "${WINDOW_TEST_INNER:-}" ]]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "SKIP: xvfb-run is not installed"; exit 77; }
  folder=$(mktemp -d "${TMPDIR:-/tmp}/window-xvfb.XXXXXX")
  trap 'rm -rf "$folder"' EXIT
  cd "$folder" || exit 1
  # Without a display the program says so and ends with status 1.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY ORBIT_MENU=none "$bin/tracker" --window 2>&1)
  status=$?
  [[ $status == 1 ]] || fail "without a display: status $status, not 1"
  # (the display libraries may say more before it)
  [[ "$(tail -n 1 <<<"$out")" == "tracker: cannot run in a window: no display"* ]] || fail "without a display: '$out'"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY ORBIT_FRONTEND=window ORBIT_MENU=none "$bin/orbhome" 2>&1)
  [[ $? == 1 && "$(tail -n 1 <<<"$out")" == "orbhome: cannot run in a window: no display"* ]] || fail "ORBIT_FRONTEND=window without a display: '$out'"
  # A program without the window plugin beside it says so, with status 1, and so does
  # one whose plugin cannot be loaded.
  mkdir alone && cp "$bin/tracker" alone/
  out=$(ORBIT_MENU=none alone/tracker --window 2>&1)
  status=$?
  [[ $status == 1 && "$out" == "tracker: cannot run in a window: the window plugin cannot be loaded ("*"orbit-window.so"* ]] ||
    fail "without the plugin: status $status, '$out'"
  printf 'not a library' > alone/orbit-window.so
  out=$(ORBIT_MENU=none alone/tracker --window 2>&1)
  status=$?
  [[ $status == 1 && "$out" == "tracker: cannot run in a window: the window plugin cannot be loaded ("* ]] ||
    fail "with a plugin that is no library: status $status, '$out'"
  rm -r alone
  # 1400x1200: room for the picture at 2x5 (1280x1000). The display number is looked
  # for from a random start, so that tests starting together do not race for one.
  WINDOW_TEST_INNER=1 timeout 120 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1400x1200x24 -nolisten tcp" \
    bash "$self" "$bin" "$folder"
  exit $?
fi

folder=$2
cd "$folder" || exit 1
drive() { "$bin/x11_driver" "$@"; }

# A station at Greenwich with its map in green, and no satellite: the map stands still.
cp "$SUITE_SOURCE_DIR/data/LATLONG.DAT" .
printf 'Y51.5\n0\n45\nNOCALL\n0\n2\nx' > station.keys
ORBIT_MENU=none "$bin/station-setup" --keys station.keys 2>/dev/null || fail "station-setup did not write the map"
: > ELEMENTS.DAT
export ORBIT_MENU=none

# 1. The map: F9 from the table, L for the overlay off; the screenshot is the screen
# dump's picture.
"$bin/tracker" --window --screen-dump map.txt 2>map.err &
pid=$!
drive wait tracker 15 || fail "no tracker window"
sleep 0.5
drive keys tracker Return Return || fail "keys not typed"
sleep 0.5
drive keys tracker F9
sleep 1
drive keys tracker text:l  # the overlay off: the PC's own picture
sleep 1
drive shot tracker map.ppm || fail "no screenshot"
drive keys tracker Escape
wait $pid
status=$?
[[ $status == 0 ]] || fail "tracker ended with status $status: $(cat map.err)"
grep -q "NAME      AZ    EL" map.txt || fail "the dump is not the map: $(cat map.txt)"
[[ -s map.txt.pbm ]] || fail "no picture dump"
scale=$(drive compare map.ppm map.txt.pbm 00AA00) || fail "the window is not the picture of the dump"
[[ "$scale" == 2x5 ]] || fail "the picture is shown at $scale, not 2x5"

# 2. Typed text with a mistake put right by Backspace, echoed at the date prompt; then
# closing the window ends the program as Ctrl-C does (status 130), the dump written.
"$bin/tracker" --window --screen-dump typed.txt 2>typed.err &
pid=$!
drive wait tracker 15 || fail "no tracker window for the keys"
sleep 0.5
drive keys tracker text:12-01-2027 BackSpace text:6 || fail "keys not typed"
sleep 0.5
drive close tracker
wait $pid
status=$?
[[ $status == 130 ]] || fail "closing the window: status $status, not 130: $(cat typed.err)"
grep -q "IF NOT PRESS ENTER KEY.*12-01-2026" typed.txt || fail "the typed date is not at the prompt: $(cat typed.txt)"
grep -q "2027" typed.txt && fail "Backspace did not remove the 7: $(cat typed.txt)"

# 3. The beep: a date the clock refuses beeps; SDL's disk sound device keeps the wave
# (signed 16-bit samples, 22050 a second): a square wave of about 800 Hz.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$folder/beep.raw" "$bin/tracker" --window 2>/dev/null &
pid=$!
drive wait tracker 15 || fail "no tracker window for the beep"
sleep 0.5
drive keys tracker text:99-99-9999 Return
sleep 1
drive close tracker
wait $pid
[[ -s beep.raw ]] || fail "no sound was played"
read -r samples hertz < <(od -An -v -td2 -w2 beep.raw | awk '
  $1 != 0 { n++; sign = $1 > 0; if (n > 1 && sign != last) t++; last = sign }
  END { printf "%d %d\n", n, n ? t / 2 / (n / 22050) : 0 }')
(( samples >= 22050 / 5 )) || fail "the beep is $samples samples, not a fifth of a second"
(( hertz >= 700 && hertz <= 900 )) || fail "the beep is $hertz Hz, not about 800"

# 4. The menu in a window starts the predictor in a window; Ctrl-C there ends it.
unset ORBIT_MENU
"$bin/orbhome" --window 2>/dev/null &
pid=$!
drive wait orbhome 15 || fail "no menu window"
# Under load a key typed as the window first shows can be lost: typed again while the
# menu is still there (once the predictor runs, a stray 3 is only an answer to it).
started=no
for try in 1 2 3; do
  sleep 0.5
  drive keys orbhome 3 2>/dev/null || true
  if drive wait predictor 5; then started=yes; break; fi
  echo "try $try: no predictor window yet" >&2
done
[[ $started == yes ]] || fail "the menu did not start the predictor in a window"
sleep 0.5
drive ctrl predictor c
wait $pid
status=$?
[[ $status == 130 ]] || fail "Ctrl-C in the predictor's window: status $status, not 130"

echo "PASS: the window front-end on a virtual display"

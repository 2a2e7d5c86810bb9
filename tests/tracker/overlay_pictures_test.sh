#!/usr/bin/env bash
# The overlay over the tracker's map as the front-ends show it, for one scene: eight
# satellites (the sample sets of November 2026, the ISS twice, 23 s apart, so that two
# markers stand side by side) over a map of coast lines close together (every marker
# stands on some), AO10 chosen with F10, the station at Greenwich. In a window on a virtual display
# (Xvfb) and in a terminal of 160x50 and 80x25 (tmux, read from its cells):
# - every satellite's name beside its marker, whole, in the marker's colour (the chosen
#   one reversed), and the station's call sign in its own: a name that another covered
#   would not be found whole;
# - the chosen satellite's disc whole and in its own colour where it stands on the coast;
# - the footprint and the ground track in the chosen satellite's colour;
# - in a window made smaller, the same drawn again at the new scale;
# - L: the PC's own picture again, the screenshot the PBM dump's at 2x5.
#   overlay_pictures_test.sh BIN_DIR   (SUITE_SOURCE_DIR in the environment)
set -u
bin=$(realpath "$1")
self=$(realpath "$0")
check="python3 $SUITE_SOURCE_DIR/tests/tracker/overlay_picture_check.py"
font=$SUITE_SOURCE_DIR/screen/font8x8.cpp
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$SUITE_SOURCE_DIR/tests/screen/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as in window_xvfb_test.sh
export ORBIT_MENU=none ORBIT_CLOCK="11-30-2026 12:00:00"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The satellites in file order, and their colours on a green map: the chosen one bright
# white, the station light red, the others by slot (0xRRGGBB, and the 256-colour palette).
names=(ISS SO50 AO7 AO10 AO27 FO29 RS44 ISSB)
chosen=3
rgb=(FFFF55 55FFFF FF55FF FFFFFF 00AAAA AA00AA AA5500 AA0000)
cube=(227 87 207 231 37 127 130 124)
station_rgb=FF5555 station_cube=203

scene() {
  "$bin/element-import" --replace-all --no-fit --no-save "$SUITE_SOURCE_DIR/tests/tracker/fixtures/crowd_2026.tle" \
    >/dev/null || fail "the sets were not imported"
  printf '51.5,0,45,"G0ABC",180,320,948,2\r\n' > QTH.DAT
  # Coast lines: the left pixel of every 8-pixel byte.
  { printf '\xFD\x00\xB8\x00\x00\x00\x40'; head -c 16384 /dev/zero | tr '\0' '\200'; } > MAP.DAT
}

if [[ -z "${OVERLAY_TEST_INNER:-}" ]]; then
  folder=$(mktemp -d "${TMPDIR:-/tmp}/overlay-pictures.XXXXXX")
  trap 'rm -rf "$folder"' EXIT
  cd "$folder" || exit 1
  scene

  # ---- The terminal, from its cells ----
  source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
  tmux_require
  tmux_start "$bin/tracker" 160 50
  tmux_wait_for "ENTER NEW UTC DATE (MM-DD-YY)?.. IF NOT PRESS ENTER KEY." 10 || tmux_fail "no date prompt"
  tmux_send Enter
  tmux_wait_for "ENTER NEW UTC TIME (HH:MM:SS)?.. IF NOT PRESS ENTER KEY." 5 || tmux_fail "no time prompt"
  tmux_send Enter
  tmux_wait_for "REALTIME SATELLITE TRACKING" 10 || tmux_fail "no table"
  tmux_send C-n
  tmux_wait_gone "REALTIME SATELLITE TRACKING" 5 || tmux_fail "Ctrl-N did not show the map"
  tmux_send C-t
  tmux_wait_for "WHICH SATELLITE" 5 || tmux_fail "no question of F10"
  tmux_type "${names[$chosen]}"
  tmux_send Enter
  for size in "160 50" "80 25"; do
    tmux_resize $size
    found=no
    for ((try = 0; try < 30; try++)); do
      sleep 0.2
      tmux_capture cells.txt -e
      if $check cells cells.txt "${names[$chosen]}" 231 reversed >/dev/null; then found=yes; break; fi
    done
    [[ $found == yes ]] || tmux_fail "at $size the chosen ${names[$chosen]} is not named in reversed white"
    for i in 0 1 2 4 5 6 7; do
      $check cells cells.txt "${names[$i]}" "${cube[$i]}" >/dev/null ||
        tmux_fail "at $size ${names[$i]} is not named whole in colour ${cube[$i]}"
    done
    $check cells cells.txt G0ABC $station_cube >/dev/null || tmux_fail "at $size no call sign in colour $station_cube"
    # The disc: full braille cells in its colour; the coast keeps its own colour (34).
    grep -q $'\e\\[38;5;231m[^\e]*⣿' cells.txt || tmux_fail "at $size the disc has no whole cell"
    grep -q $'\e\\[38;5;34m' cells.txt || tmux_fail "at $size no coast in green"
  done
  # L: the markers in the one colour of before, no names.
  tmux_type "L"
  found=no
  for ((try = 0; try < 30; try++)); do
    sleep 0.2
    tmux_capture cells.txt -e
    if ! $check cells cells.txt "${names[$chosen]}" 231 reversed >/dev/null; then found=yes; break; fi
  done
  [[ $found == yes ]] || tmux_fail "L did not switch the overlay off"
  grep -q $'\e\\[38;5;227m' cells.txt || tmux_fail "with the overlay off the markers are not in bright yellow"
  for c in 231 87 207 37 127 130 124 203; do
    grep -q $'\e\\['"38;5;${c}m" cells.txt && tmux_fail "with the overlay off colour $c is still shown"
  done
  tmux_send Escape
  status=$(tmux_wait_exit 10) || tmux_fail "the program did not end on Esc"
  [[ "$status" == 0 ]] || tmux_fail "exit status $status"
  tmux_kill

  # ---- The window, on a virtual display ----
  command -v xvfb-run >/dev/null 2>&1 || { echo "SKIP: xvfb-run is not installed"; exit 77; }
  OVERLAY_TEST_INNER=1 timeout 150 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1400x1200x24 -nolisten tcp" \
    bash "$self" "$bin" "$folder"
  exit $?
fi

folder=$2
cd "$folder" || exit 1
drive() { "$bin/x11_driver" "$@"; }
"$bin/tracker" --window --screen-dump map.txt 2>map.err &
pid=$!
drive wait tracker 15 || fail "no tracker window"
sleep 0.5
drive keys tracker Return Return || fail "keys not typed"
sleep 0.5
drive keys tracker F9
sleep 1
drive keys tracker F10
sleep 1  # the question throws away the keys typed before it
drive keys tracker "text:${names[$chosen]}" Return
# The disc comes at the chosen satellite's next step.
for ((try = 0; try < 30; try++)); do
  sleep 0.5
  drive shot tracker overlay.ppm || fail "no screenshot"
  $check name overlay.ppm "$font" 2 FFFFFF "${names[$chosen]}" reversed >/dev/null && break
done
# A window made smaller: the overlay drawn again at the new scale (1x2), its names in
# the font at its own size; then back to 2x5.
drive resize tracker 700 450 || fail "the window was not resized"
for ((try = 0; try < 20; try++)); do
  sleep 0.5
  drive shot tracker small.ppm || fail "no screenshot of the smaller window"
  $check name small.ppm "$font" 1 FFFFFF "${names[$chosen]}" reversed >/dev/null && break
done
drive resize tracker 1280 1000 || fail "the window was not resized back"
sleep 1
drive keys tracker text:l
sleep 1
drive shot tracker plain.ppm || fail "no screenshot without the overlay"
drive keys tracker Escape
wait $pid
status=$?
[[ $status == 0 ]] || fail "tracker ended with status $status: $(cat map.err)"

# At 2x5 the names are in the 8x8 font at twice its size.
$check name overlay.ppm "$font" 2 FFFFFF "${names[$chosen]}" reversed >/dev/null ||
  fail "the chosen ${names[$chosen]} is not named in reversed white"
for i in 0 1 2 4 5 6 7; do
  $check name overlay.ppm "$font" 2 "${rgb[$i]}" "${names[$i]}" >/dev/null ||
    fail "${names[$i]} is not named whole in ${rgb[$i]}"
done
$check name overlay.ppm "$font" 2 $station_rgb G0ABC >/dev/null || fail "no call sign in $station_rgb"
read -r width height < <(head -c 20 small.ppm | tr -s ' \n' ' ' | cut -d' ' -f2,3)
[[ "$width $height" == "700 450" ]] || fail "the smaller window's picture is $width x $height"
$check name small.ppm "$font" 1 FFFFFF "${names[$chosen]}" reversed >/dev/null ||
  fail "in the smaller window the chosen ${names[$chosen]} is not named in reversed white"
$check name small.ppm "$font" 1 $station_rgb G0ABC >/dev/null || fail "in the smaller window no call sign"
# The disc: a solid patch of white about 14 pixels across its middle square, though it
# stands on the coast lines; the lines' green stays outside it.
read -r side x y < <($check disc overlay.ppm FFFFFF)
(( side >= 16 )) || fail "no whole disc in white (largest square $side)"
# The footprint and the ground track: long thin lines of white besides the disc and
# its name, and the station's ring.
white=$($check colours overlay.ppm | awk '$1 == "FFFFFF" { print $2 }')
(( white > 4000 )) || fail "too little white for a footprint and a track: $white pixels"
ring=$($check colours overlay.ppm | awk -v c=$station_rgb '$1 == c { print $2 }')
(( ring > 40 )) || fail "too little of the station's colour: $ring pixels"
# L: the PC's own picture, in the map's colour on black and nothing else (window_xvfb
# compares it with the dump pixel for pixel, on a map that stands still).
others=$($check colours plain.ppm | awk '$1 != "000000" && $1 != "00AA00"' | wc -l)
[[ $others == 0 ]] || fail "without the overlay the window shows colours besides the map's: $($check colours plain.ppm | head)"
grep -q "NAME      AZ    EL" map.txt || fail "the dump is not the map"
echo "PASS: the overlay in a terminal and a window"

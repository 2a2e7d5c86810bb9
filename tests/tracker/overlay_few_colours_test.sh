#!/usr/bin/env bash
# The overlay over the tracker's map in terminals of 8 and of 16 colours (TERM=screen,
# tmux's own default, and screen-16color): the night side's background is blue there,
# and no marker, track or name may be drawn in the colour it stands on, or in that
# colour's bright twin. The eight satellites of November 2026 at noon at Greenwich:
# LO19, whose colour is bright blue, stands in the night over Siberia.
#   overlay_few_colours_test.sh BIN_DIR   (SUITE_SOURCE_DIR in the environment)
set -u
bin=$(realpath "$1")
check="python3 $SUITE_SOURCE_DIR/tests/tracker/overlay_picture_check.py"
source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder overlay-few-colours
cp "$SUITE_SOURCE_DIR/tests/tracker/fixtures/eight_2026.dat" ELEMENTS.DAT
tmux_greenwich_station
tmux_plain_map
tmux_suite_env "11-25-2026 12:00:00"

for term in screen screen-16color; do
  infocmp "$term" >/dev/null 2>&1 || { echo "SKIP: no terminfo entry for $term"; exit 77; }
  TMUX_LIB_TERM=$term
  tmux_start "$bin/tracker" 80 25
  tmux_keep_tracker_clock
  tmux_wait_for "REALTIME SATELLITE TRACKING" 10 || tmux_fail "$term: no table"
  tmux_send C-n
  # Every satellite named: all eight markers stand on the map.
  tmux_wait_for "LO19" 10 || tmux_fail "$term: LO19 is not named on the map"
  tmux_wait_for "FO29" 10 || tmux_fail "$term: FO29 is not named on the map"
  sleep 0.5
  tmux_capture cells.txt -e
  out=$($check clash cells.txt) || tmux_fail "$term: drawn in the colour it stands on: $out"
  # Not for want of a night side or of markers: both are there in colour.
  read -r backed _ <<<"$(tail -1 <<<"$out")"
  (( backed > 100 )) || tmux_fail "$term: no night side ($out)"
  tmux_send Escape
  status=$(tmux_wait_exit 10) || tmux_fail "$term: the program did not end on Esc"
  [[ "$status" == 0 ]] || tmux_fail "$term: exit status $status"
  tmux_kill
done
echo "PASS: no mark of the overlay is lost on its background in 8 or 16 colours"

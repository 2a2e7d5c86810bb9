#!/usr/bin/env bash
# The tracker's map in a real terminal of 160x50: the map fills the window with twice
# the braille cells in each direction, the headings stay characters, the markers and
# the station circle show in a colour of their own; at 80x25 again the same rows as
# before.
#   tracker_map_tmux_test.sh TRACKER_BINARY   (SUITE_SOURCE_DIR in the environment)
set -u
tracker=$(realpath "$1")
source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder tracker-map-tmux
cp "$SUITE_SOURCE_DIR/tests/tracker/fixtures/eight_2026.dat" ELEMENTS.DAT
tmux_greenwich_station
# A map of thin vertical lines: the left pixel of every 8-pixel byte.
tmux_plain_map
tmux_suite_env "11-25-2026 12:00:00"

tmux_start "$tracker" 160 50
tmux_keep_tracker_clock
tmux_wait_for "REALTIME SATELLITE TRACKING" 10 || tmux_fail "no table"
tmux_send C-n
tmux_wait_gone "REALTIME SATELLITE TRACKING" 5 || tmux_fail "Ctrl-N did not show the map"

# PC rows 23 and 24 are terminal rows 45 and 47 (the first of each pair of rows).
for ((i = 0; i < 50; i++)); do
  screen=$(tmux_screen)
  [[ "$(sed -n 45p <<<"$screen")" == *"NAME      AZ    EL"* ]] && break
  sleep 0.1
done
[[ "$(sed -n 45p <<<"$screen")" == *"NAME      AZ    EL"* ]] || tmux_fail "headings not on row 45"
# Each braille cell is 4 pixels wide: a line in every other column, the whole width.
row10=$(sed -n 10p <<<"$screen")
[[ "${#row10}" -ge 159 ]] || tmux_fail "row 10 does not reach across the window: ${#row10} characters"
[[ "${row10:150:2}" == "⡇ " ]] || tmux_fail "row 10 at columns 151-152 is '${row10:150:2}', not a line of dots and a gap"
# The markers (and the station circle) in bright yellow: 256-colour 227.
tmux_capture colours.txt -e
grep -q $'\e\\[38;5;227m' colours.txt || tmux_fail "no cell in the marker colour"

# Back at 80x25 the map is 80 cells wide again.
tmux_resize 80 25
sleep 0.5
tmux_wait_for "   NAME      AZ    EL   RNG Km   HGT Km" 5 || tmux_fail "no headings at 80x25"
[[ "$(tmux_screen | sed -n 23p)" == *"NAME      AZ"* ]] || tmux_fail "headings not on row 23 at 80x25"
row10=$(tmux_screen | sed -n 10p)
[[ "${row10:0:2}" == "⡇⡇" ]] || tmux_fail "at 80x25 row 10 begins '${row10:0:2}', not a line in each cell"

tmux_send Escape
status=$(tmux_wait_exit 10) || tmux_fail "the program did not end on Esc"
[[ "$status" == 0 ]] || tmux_fail "exit status $status"
echo "PASS: the tracker's map fills a window of 160x50"

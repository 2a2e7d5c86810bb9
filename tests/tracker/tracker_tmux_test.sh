#!/usr/bin/env bash
# The tracker in a real terminal: the clock dialog answered with Enter twice, the live
# table, F9 to the map and back, Esc to the end.
#   tracker_tmux_test.sh TRACKER_BINARY   (SUITE_SOURCE_DIR in the environment)
set -u
tracker=$(realpath "$1")
source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder tracker-tmux
# Eight satellites of 25 November 2026 (made by element-import from public elements),
# a station at Greenwich, and a map of thin vertical lines.
cp "$SUITE_SOURCE_DIR/tests/tracker/fixtures/eight_2026.dat" ELEMENTS.DAT
tmux_greenwich_station
tmux_plain_map
tmux_suite_env "11-25-2026 12:00:00"

tmux_start "$tracker"
tmux_wait_for "SATELLITE TRACKING PROGRAM" 10 || tmux_fail "no banner"
tmux_wait_for "UTC DATE= 11-25-2026" 5 || tmux_fail "no date shown"
tmux_wait_for "ENTER NEW UTC DATE (MM-DD-YY)?.. IF NOT PRESS ENTER KEY." 5 || tmux_fail "no date prompt"
tmux_send Enter
tmux_wait_for "ENTER NEW UTC TIME (HH:MM:SS)?.. IF NOT PRESS ENTER KEY." 5 || tmux_fail "no time prompt"
tmux_send Enter

tmux_wait_for "REALTIME SATELLITE TRACKING" 10 || tmux_fail "no table"
tmux_wait_for "COORDINATES ON 11-25-2026" 5 || tmux_fail "no date on the table"
tmux_wait_for "FO29" 5 || tmux_fail "the eighth satellite is not shown"
# The clock runs: the time on row 4 changes.
first=$(tmux_screen | sed -n 4p)
sleep 1.5
second=$(tmux_screen | sed -n 4p)
[[ "$first" != "$second" ]] || tmux_fail "the time stands still: $first"

# F9 (Ctrl-N when a terminal does not pass F9) to the map: the headings on rows 23 and 24.
tmux_send F9
if ! tmux_wait_gone "REALTIME SATELLITE TRACKING" 3; then
  echo "note: F9 did not get through, Ctrl-N used"
  tmux_send C-n
  tmux_wait_gone "REALTIME SATELLITE TRACKING" 5 || tmux_fail "F9 did not show the map"
fi
tmux_wait_for "   NAME      AZ    EL   RNG Km   HGT Km" 5 || tmux_fail "no headings on the map"
[[ "$(tmux_screen | sed -n 23p)" == *"NAME      AZ"* ]] || tmux_fail "headings not on row 23"

tmux_send F9
tmux_wait_for "REALTIME SATELLITE TRACKING" 5 || {
  tmux_send C-n
  tmux_wait_for "REALTIME SATELLITE TRACKING" 5 || tmux_fail "F9 did not bring the table back"
}
tmux_wait_for "AO7" 5 || tmux_fail "no rows after the return"

tmux_send Escape
status=$(tmux_wait_exit 10) || tmux_fail "the program did not end on Esc"
[[ "$status" == 0 ]] || tmux_fail "exit status $status"
echo "PASS: tracker in a terminal"

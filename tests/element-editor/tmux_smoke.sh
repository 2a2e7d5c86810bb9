#!/usr/bin/env bash
# element-editor in a real terminal: add a satellite, see it listed, exit with E, and
# find it in ELEMENTS.DAT.
# Usage: tmux_smoke.sh /path/to/element-editor
set -u
editor=$1
source "${SUITE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder element-editor-smoke
work=$TMUX_LIB_WORK
tmux_suite_env
tmux_start "$editor"

tmux_wait_for "a satellite record or Exit (E) from this program?" || tmux_fail "no main menu"
tmux_type "A"
tmux_wait_for "Do you wish to insert the record in a specific position (Y/N/Abort)?" ||
  tmux_fail "no insert question"
tmux_type "N"
tmux_wait_for "New satellite. Input following items:" || tmux_fail "no new-satellite screen"
tmux_type "AO13"
tmux_send Enter
tmux_wait_for "Satellite       =  AO13" || tmux_fail "name row not redrawn"
for value in 88 123.5 57 200.25 .7 180 0 2.097 0 1000 145.812; do
  tmux_type "$value"
  tmux_send Enter
done
tmux_wait_for "Beacon Freq.    =  145.812" || tmux_fail "beacon row not shown"
tmux_wait_for "Is this correct? (Y/N)" || tmux_fail "no confirmation"
tmux_type "Y"
tmux_wait_for "Update complete." || tmux_fail "no update message"
tmux_screen | grep -qx "AO13" || tmux_fail "the list does not show AO13"
tmux_type "E"
status=$(tmux_wait_exit 10) || tmux_fail "the editor did not end after E"
[[ "$status" == 0 ]] || tmux_fail "exit status $status"

size=$(wc -c <ELEMENTS.DAT)
[[ "$size" == 62 ]] || { echo "FAIL: ELEMENTS.DAT is $size bytes, not 62" >&2; exit 1; }
name=$(head -c 10 ELEMENTS.DAT)
[[ "$name" == "AO13      " ]] || { echo "FAIL: slot 1 name is '$name'" >&2; exit 1; }
year=$(od -An -tx1 -j10 -N2 ELEMENTS.DAT | tr -d ' \n')
[[ "$year" == 5800 ]] || { echo "FAIL: Epoch Year bytes are $year, not 58 00" >&2; exit 1; }
echo "PASS: element-editor added AO13 in a terminal"

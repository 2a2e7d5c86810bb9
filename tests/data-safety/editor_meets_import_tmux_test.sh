#!/usr/bin/env bash
# The element editor in a real terminal has read ELEMENTS.DAT and is about to save a
# new satellite when element-import adds another: the editor must not write its old
# copy over the import. It says so, reads the file again and lists the imported
# satellite; the change made again is then saved beside it.
# Usage: editor_meets_import_tmux_test.sh /path/to/element-editor /path/to/element-import
set -u
editor=$1
import=$2
source "${SUITE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/tmux_lib.sh"
tmux_require
sets="${SUITE_SOURCE_DIR:-$(dirname "$0")/../..}/data/amateur-sample.tle"

tmux_work_folder editor-meets-import
work=$TMUX_LIB_WORK
tmux_suite_env
tmux_start "$editor"

add_ao13() {
  tmux_wait_for "a satellite record or Exit (E) from this program?" || tmux_fail "no main menu"
  tmux_type "A"
  tmux_wait_for "Do you wish to insert the record in a specific position (Y/N/Abort)?" ||
    tmux_fail "no insert question"
  tmux_type "N"
  tmux_wait_for "New satellite. Input following items:" || tmux_fail "no new-satellite screen"
  tmux_type "AO13"
  tmux_send Enter
  for value in 88 123.5 57 200.25 .7 180 0 2.097 0 1000 145.812; do
    tmux_type "$value"
    tmux_send Enter
  done
  tmux_wait_for "Is this correct? (Y/N)" || tmux_fail "no confirmation"
}

add_ao13
"$import" --sat ISS "$sets" >import.out 2>&1 || { cat import.out >&2; tmux_fail "element-import failed"; }
tmux_type "Y"
tmux_wait_for "ELEMENTS.DAT was changed by another program since it was read." ||
  tmux_fail "no message about the change"
tmux_wait_for "Your change is not saved." || tmux_fail "no word on the change not saved"
tmux_type " "
tmux_wait_for "a satellite record or Exit (E) from this program?" || tmux_fail "no list after the message"
tmux_screen | grep -qx "ISS" || tmux_fail "the list does not show the imported ISS"
tmux_screen | grep -qx "AO13" && tmux_fail "the list shows AO13, which was not saved"

add_ao13
tmux_type "Y"
tmux_wait_for "Update complete." || tmux_fail "the change made again was not saved"
tmux_type "E"
status=$(tmux_wait_exit 10) || tmux_fail "the editor did not end after E"
[[ "$status" == 0 ]] || tmux_fail "exit status $status"

names="$(head -c 10 ELEMENTS.DAT)|$(tail -c +63 ELEMENTS.DAT | head -c 10)"
[[ "$names" == "ISS       |AO13      " ]] || { echo "FAIL: slots 1 and 2 hold '$names'" >&2; exit 1; }
echo "PASS: the editor kept element-import's change and saved its own after it"

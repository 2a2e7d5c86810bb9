#!/usr/bin/env bash
# The predictor in a real terminal: a short table of AO-10 on the screen across
# midnight, "END OF JOB.", then a key ends the program.
#   tmux_smoke.sh PREDICTOR_BINARY   (SUITE_SOURCE_DIR in the environment)
set -u
predictor=$(realpath "$1")
source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder predictor-tmux
# AO-10 of 2026 (written by the element codec); a station at 21.3 N, 157.8 W.
cp "$SUITE_SOURCE_DIR/tests/predictor/fixtures/ao10_2026.dat" ELEMENTS.DAT
printf '21.3,157.8,1600,"N0CALL TEST",180,0,0,3\r\n' > QTH.DAT
tmux_suite_env

tmux_start "$predictor"
tmux_wait_for "ORBITAL PREDICTION PROGRAM" 10 || tmux_fail "no banner"
tmux_ask "Start: Year =" 2026
tmux_ask "Month (1-12) =" 11
tmux_ask "Day =" 26
tmux_wait_for "Day # 330" 10 || tmux_fail "no day number"
tmux_ask "Start: UTC Hours =" 23
tmux_wait_for "Start: UTC Hours = 23    Min. =" 10 || tmux_fail "minutes not asked on the same row"
tmux_type 0; tmux_send Enter
tmux_ask "Duration:   Hours =" 1
tmux_wait_for "Duration:   Hours = 1    Min. =" 10 || tmux_fail "duration minutes not on the same row"
tmux_type 0; tmux_send Enter
tmux_ask "Time Step:   Min. =" 30
tmux_wait_for "From 330.9583333 to 331.0000000" 10 || tmux_fail "no From line"
tmux_wait_for "Output to Printer (P) or Screen (S)?" 10 || tmux_fail "no device question"
tmux_type s
tmux_ask "Select Entry #" 1
tmux_ask "Change frequency to (0 for default)." 0

tmux_wait_for "END OF JOB." 20 || tmux_fail "the table did not end"
tmux_wait_for "DEPRESS ANY KEY TO RETURN TO MENU." 5 || tmux_fail "no key prompt"
tmux_wait_for "0000:00   265     7    434    36118    31047    1.2  230.4   175" 5 ||
  tmux_fail "the row after midnight is not on the screen"
tmux_wait_for "Pg. # 2" 5 || tmux_fail "no second page header"

tmux_type x
status=$(tmux_wait_exit 10) || tmux_fail "the program did not end after a key"
[[ "$status" == 0 ]] || tmux_fail "exit status $status"
echo "PASS: predictor in a terminal"

#!/usr/bin/env bash
# The predictor in a real terminal printing to a destination that takes nothing: a print
# command that never reads, a FIFO whose reader stopped. The table must not freeze the
# keyboard: Esc ends it at once (and ends the print command) and says that printing
# stopped, a key then returns to the menu; Ctrl-C ends the program.
#   printer_tmux_test.sh PREDICTOR_BINARY   (SUITE_SOURCE_DIR in the environment)
set -u
predictor=$(realpath "$1")
source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder predictor-printer
folder=$TMUX_LIB_WORK
TMUX_LIB_AT_EXIT='exec 3>&-'
cp "$SUITE_SOURCE_DIR/tests/predictor/fixtures/ao10_2026.dat" ELEMENTS.DAT
printf '21.3,157.8,1600,"N0CALL TEST",180,0,0,3\r\n' > QTH.DAT
tmux_suite_env

# start_table: a 30-day table of AO-10 at 1-minute steps (a row nearly every step, about
# a megabyte) to the printer; returns once the table is under way.
start_table() {
  tmux_start "$predictor"
  tmux_ask "Start: Year =" 2026
  tmux_ask "Month (1-12) =" 11
  tmux_ask "Day =" 26
  tmux_ask "Start: UTC Hours =" 0
  tmux_wait_for "Min. =" 10 || tmux_fail "no minutes"
  tmux_type 0; tmux_send Enter
  tmux_ask "Duration:   Hours =" 720
  tmux_wait_for "Duration:   Hours = 720    Min. =" 10 || tmux_fail "no duration minutes"
  tmux_type 0; tmux_send Enter
  tmux_ask "Time Step:   Min. =" 1
  tmux_wait_for "Output to Printer (P) or Screen (S)?" 10 || tmux_fail "no device question"
  tmux_type p
  tmux_ask "Select Entry #" 1
  tmux_ask "Change frequency to (0 for default)." 0
  sleep 1  # the table fills the destination and waits on it
  tmux_pane_dead && tmux_fail "the program ended before the key"
}

# expect_end KEY STATUS WHAT: the key ends the program within 5 s with STATUS. After
# Esc the screen first says that printing stopped, and a key returns to the menu.
expect_end() {
  tmux_send "$1"
  if [[ "$1" == Escape ]]; then
    tmux_wait_for "PRINTER ERROR: " 5 || tmux_fail "$3: Esc gave no notice that printing stopped"
    tmux_wait_for "DEPRESS ANY KEY TO RETURN TO MENU." 5 || tmux_fail "$3: no way back to the menu"
    tmux_type x
  fi
  local status
  status=$(tmux_wait_exit 5) || tmux_fail "$3: $1 did not end the program (the printer froze it)"
  [[ "$status" == "$2" ]] || tmux_fail "$3: exit status $status after $1, not $2"
  tmux_kill
}

# A print command that never reads: Esc ends the table and the command.
export ORBIT_PRINTER="|echo \$\$ > '$folder/pid'; exec sleep 60"
start_table
expect_end Escape 0 "print command"
pid=$(cat "$folder/pid")
[[ -n "$pid" ]] || { echo "FAIL: the print command did not start" >&2; exit 1; }
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  echo "FAIL: the print command still runs after Esc" >&2
  exit 1
fi

# The same with Ctrl-C: the program ends with the status of SIGINT.
start_table
expect_end C-c 130 "print command"

# A FIFO whose only reader (this script) never reads.
mkfifo "$folder/fifo"
exec 3<>"$folder/fifo"
export ORBIT_PRINTER="$folder/fifo"
start_table
expect_end Escape 0 "FIFO"

echo "PASS: a stuck printer does not freeze the predictor"

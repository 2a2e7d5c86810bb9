#!/usr/bin/env bash
# Each program started in a terminal of 40x10: it asks for 80x25 and waits, without
# using the processor and without taking the keys typed meanwhile; once the window is
# 80x25 it goes on where it was, and ends through its own way out with status 0.
# Usage: small_terminal_tmux_test.sh BIN_DIR
set -u
bin=$1
source "${SUITE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder small-terminal
work=$TMUX_LIB_WORK
tmux_suite_env "11-25-2026 12:00:00"
# The notice, as it wraps at 40 columns.
notice="Please make the window at least 80x25"
notice_size="t is 40x10 now)."

# The processor time (user + system, in clock ticks) of process $1 so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# check PROGRAM SCREEN-TEXT KEY...: starts PROGRAM at 40x10, checks the notice, types a
# key that would end the program, resizes and waits for SCREEN-TEXT, then sends the
# KEYs that end it (tmux key names) and expects exit status 0.
check() {
  local program=$1 text=$2
  shift 2
  local dir="$work/$program"
  mkdir -p "$dir" && cd "$dir" || exit 1
  tmux_start "$bin/$program" 40 10
  tmux_wait_for "$notice" 10 || tmux_fail "$program: no notice at 40x10"
  tmux_wait_for "$notice_size" 2 || tmux_fail "$program: the notice does not give the size"
  local pid ticks
  pid=$(tmux_pid) || tmux_fail "$program: no pid"
  # Keys typed at the notice are dropped: Esc and N would end some of the programs.
  tmux_send Escape N E
  ticks=$(cpu_ticks "$pid")
  sleep 2
  local used=$(($(cpu_ticks "$pid") - ticks))
  ((used < 100)) || tmux_fail "$program: used $used ticks of processor in 2 s while waiting for the size"
  tmux_wait_exit 0 >/dev/null && tmux_fail "$program: ended while the window was too small"
  tmux_resize 80 25
  tmux_wait_for "$text" 10 || tmux_fail "$program: did not go on after the resize"
  tmux_wait_gone "$notice" 5 || tmux_fail "$program: the notice stayed"
  sleep 0.5
  tmux_wait_exit 0 >/dev/null && tmux_fail "$program: took a key typed at the notice and ended"
  tmux_send "$@"
  local status
  status=$(tmux_wait_exit 10) || tmux_fail "$program: did not end"
  [[ "$status" == 0 ]] || tmux_fail "$program: exit status $status"
  tmux_kill
}

# The predictor with no QTH.DAT: its screen asks for a key, then it returns to the menu.
check predictor "File QTH.DAT is missing." x
check tracker "File QTH.DAT and or MAP.DAT is missing." x
check element-editor "Exit (E) from this program?" E
check station-setup "Do you want to continue (Y/N) ?" N
echo "PASS"

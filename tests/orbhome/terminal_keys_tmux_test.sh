#!/usr/bin/env bash
# The terminal front-end in a real terminal (tmux), typed at by a person: each key reaches
# the program as the PC's code, Ctrl-N and Ctrl-T stand for F9 and F10, and Esc ends the
# loop at once. And a program whose terminal goes away while it ignores SIGHUP ends
# instead of looping on a dead input.
#
#   terminal_keys_tmux_test.sh TERMINAL_COST_DEMO SOURCE_DIR
set -uo pipefail
demo=$1
source "$2/tests/support/tmux_lib.sh"
tmux_require
tmux_suite_env
tmux_work_folder terminal-keys

tmux_start "exec '$demo'"
tmux_wait_for "TURN" 10 || tmux_fail "the demo did not start"

number=0
# expect CODE KEY...: the keys (tmux names) typed give the PC key CODE (4 hex digits).
expect() {
  local code=$1
  shift
  number=$((number + 1))
  tmux_send "$@"
  tmux_wait_for "KEY $code NUMBER $number " 3 || tmux_fail "'$*' did not arrive as $code (key $number)"
}
expect 0041 A
expect 0031 1
expect 000D Enter
expect 000D C-j
expect 0008 BSpace
expect 0008 C-h
expect 0009 Tab
# Ctrl-S reaches the program (no flow control in raw mode): it holds a prediction table.
expect 0013 C-s
expect 013B F1
expect 0143 F9
expect 0144 F10
expect 0143 C-n
expect 0144 C-t
expect 0148 Up
expect 0150 Down
expect 014B Left
expect 014D Right
expect 0147 Home
expect 014F End
expect 0149 PPage
expect 0151 NPage
expect 0152 IC
expect 0153 DC
# Alt with a key, and Ctrl with the arrows (which some terminal types send as sequences
# their description does not name): the PC's codes, never an Esc that ends the loop.
expect 011E M-a
expect 012D M-x
expect 0178 M-1
expect 0173 C-Left
expect 0174 C-Right
expect 018D C-Up
expect 0191 C-Down
expect 0198 M-Up
expect 0148 S-Up
expect 0041 A

# The screen keeps changing while the loop runs: two readings a quarter second apart.
first=$(tmux_screen | grep TURN)
sleep 0.25
[[ "$(tmux_screen | grep TURN)" != "$first" ]] || tmux_fail "the row did not change in 0.25 s"

start=$(date +%s%N)
tmux_send Escape
status=$(tmux_wait_exit 3) || tmux_fail "Esc did not end the loop"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[[ "$status" == 0 ]] || tmux_fail "exit status $status after Esc"
tmux_kill

# The terminal goes away under a program that ignores SIGHUP (as under nohup).
tmux_start "trap '' HUP; exec '$demo' 2>'$PWD/stderr'"
tmux_wait_for "TURN" 10 || tmux_fail "the demo did not start with SIGHUP ignored"
pid=$(tmux_pid)
_tmux kill-server
ended=""
for ((i = 0; i < 50; ++i)); do
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)
  if [[ -z "$state" || "$state" == Z ]]; then
    ended=yes
    break
  fi
  sleep 0.1
done
if [[ -z "$ended" ]]; then
  kill "$pid"
  echo "FAIL: the program went on for 5 s after its terminal went away" >&2
  exit 1
fi
grep -qF "standard input closed" "$PWD/stderr" || { echo "FAIL: no 'standard input closed' on standard error" >&2; exit 1; }

echo "terminal keys in tmux: all checks passed (Esc ended the loop within ${elapsed_ms} ms)"

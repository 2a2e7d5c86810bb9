#!/usr/bin/env bash
# Measures what the terminal front-end costs a program that loops on the non-waiting key
# test and rewrites a row every time (terminal-cost-demo): its processor use over a run
# of SECONDS (default 10) in an 80x25 tmux terminal, and how often its screen changes.
#
#   measure_terminal_cost.sh BUILD_DIR/bin/terminal-cost-demo [SECONDS]
set -uo pipefail
demo=$1
seconds=${2:-10}
source "$(dirname "$0")/../support/tmux_lib.sh"
tmux_require
export ORBIT_MENU=none
tmux_start "exec '$demo'"
tmux_wait_for "TURN" 10 || tmux_fail "the demo did not start"
pid=$(tmux_pid)
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
turn() { tmux_screen | sed -n 's/.*TURN \([0-9]*\).*/\1/p'; }

sleep 1
t0=$(cpu_ticks); w0=$(date +%s.%N); n0=$(turn)
sleep "$seconds"
t1=$(cpu_ticks); w1=$(date +%s.%N); n1=$(turn)

# Screen changes: the row read 40 times, 25 ms apart; every new counter value is one.
changes=0 last="" s0=$(date +%s.%N)
for ((i = 0; i < 40; ++i)); do
  now=$(turn)
  [[ "$now" != "$last" ]] && changes=$((changes + 1))
  last=$now
  sleep 0.025
done
s1=$(date +%s.%N)
tmux_send Escape
status=$(tmux_wait_exit 5) || tmux_fail "Esc did not end the demo"

awk -v t0="$t0" -v t1="$t1" -v w0="$w0" -v w1="$w1" -v hz="$ticks" -v n0="$n0" -v n1="$n1" \
    -v ch="$changes" -v s0="$s0" -v s1="$s1" -v st="$status" 'BEGIN {
  wall = w1 - w0
  printf "run: %.1f s, processor %.2f s = %.1f%% of one core\n", wall, (t1 - t0) / hz, 100 * (t1 - t0) / hz / wall
  printf "loop: %.0f key tests a second\n", (n1 - n0) / wall
  printf "screen: %d changes seen in %.2f s of reading = %.1f a second (reading can see at most ~%d)\n", ch, s1 - s0, ch / (s1 - s0), 40 / (s1 - s0)
  printf "Esc: exit status %s\n", st
}'

#!/usr/bin/env bash
# Not a test (it measures time): the processor time of the menu while it waits for a key
# in a real terminal (tmux), over SECONDS (default 30), from utime+stime in
# /proc/<pid>/stat, and how often it looked at the terminal's input (poll calls, by perf).
#   measure_wait_cpu.sh BUILD_DIR/bin/orbhome [SECONDS]
set -u
menu=$(realpath "$1")
seconds=${2:-30}
source "$(dirname "$0")/../support/tmux_lib.sh"
tmux_require
folder=$(mktemp -d "${TMPDIR:-/tmp}/menu-cpu.XXXXXX")
cd "$folder" || exit 1
tmux_start "exec '$menu'"
trap 'tmux_kill; rm -rf "$folder"' EXIT
tmux_wait_for "ORBIT SUITE" 10 || tmux_fail "no menu"
pid=$(tmux_pid)
tick=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep 1
before=$(cpu)
if command -v perf >/dev/null; then
  polls=$(perf stat -x, -e syscalls:sys_enter_poll -p "$pid" -- sleep "$seconds" 2>&1 |
          awk -F, '/sys_enter_poll/ {print $1 + 0}')
else
  sleep "$seconds"; polls="?"
fi
after=$(cpu)
echo "menu waiting: $((after - before)) clock ticks of $tick a second in $seconds s" \
     "($(echo "scale=3; 100 * ($after - $before) / $tick / $seconds" | bc)% of one core), $polls input checks"

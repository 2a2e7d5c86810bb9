#!/usr/bin/env bash
# Not a test (it measures time): the processor time of the tracker with eight satellites
# in a real terminal (tmux), in the table view and in the map view, 10 s each, from
# utime+stime in /proc/<pid>/stat; and how often the terminal front-end looked at the
# terminal's input in that time, counted by perf as poll calls (a paced key test waits
# in one; the loop's other key tests of the same moment share a look).
#   measure_cpu.sh TRACKER_BINARY      (run from the source tree's root, or set SUITE_SOURCE_DIR)
set -u
tracker=$(realpath "$1")
SUITE_SOURCE_DIR=${SUITE_SOURCE_DIR:-$PWD}
source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
tmux_require
command -v perf >/dev/null || { echo "perf is needed to count the input checks"; exit 77; }

tmux_work_folder tracker-cpu
cp "$SUITE_SOURCE_DIR/tests/tracker/fixtures/eight_2026.dat" ELEMENTS.DAT
tmux_greenwich_station
tmux_plain_map
tmux_suite_env "11-25-2026 12:00:00"

tmux_start "$tracker"
tmux_keep_tracker_clock
tmux_wait_for "FO29" 10 || tmux_fail "no table"
pid=$(tmux_pid)
child=$(pgrep -P "$pid" | head -1)
[[ -n "$child" ]] && pid=$child
tick=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
measure() {
  local before after polls
  before=$(cpu)
  polls=$(perf stat -x, -e syscalls:sys_enter_poll -p "$pid" -- sleep 10 2>&1 |
          awk -F, '/sys_enter_poll/ {print $1 + 0}')
  after=$(cpu)
  echo "$1: $(echo "scale=2; 100 * ($after - $before) / $tick / 10" | bc)% of one core," \
       "$((polls / 10)) input checks/s"
}
sleep 1
measure table
tmux_send F9
tmux_wait_for "RNG Km" 5 || tmux_fail "no map"
sleep 1
measure map
tmux_send Escape
tmux_wait_exit 5 >/dev/null || tmux_fail "Esc did not end the program"

#!/usr/bin/env bash
# The pass screen in a real terminal (tmux), started from the menu: entry 5 hands over
# to "passes --screen" in the menu's own process, PgDn and PgUp turn the pages, Esc
# goes back to the menu.
#
#   pass_screen_tmux_test.sh BIN_DIR SOURCE_DIR
set -uo pipefail
bin=$1
source_dir=$2
source "$source_dir/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder passes-tmux
work=$TMUX_LIB_WORK

mkdir -p "$work/station"
cd "$work/station"
export ORBIT_CLOCK="12-01-2026 10:00:00"
"$bin/element-import" --replace-all "$source_dir/data/amateur-sample.tle" >/dev/null 2>&1 ||
  tmux_fail "the sample elements could not be imported"
printf '51.5,0,45,"G0ABC",180,320,948,2\r\n' >QTH.DAT
unset ORBIT_MENU

tmux_start "exec '$bin/orbhome'"
tmux_wait_for "5  Passes" 10 || tmux_fail "the menu shows no entry 5 Passes"
menu_pid=$(tmux_pid)
tmux_send 5
tmux_wait_for "PASSES FOR G0ABC" 10 || tmux_fail "5 did not start the pass screen"
[[ "$(tmux_pid)" == "$menu_pid" ]] || tmux_fail "the pass screen did not start in the menu's own process"
tmux_wait_for "Page 1 of " 5 || tmux_fail "the pass screen shows no page number"
tmux_screen | grep -qF "ESHAIL2    always above the horizon" || tmux_fail "no line for the geostationary satellite"
tmux_send NPage
tmux_wait_for "Page 2 of " 5 || tmux_fail "PgDn did not turn the page"
tmux_send PPage
tmux_wait_for "Page 1 of " 5 || tmux_fail "PgUp did not turn the page back"
tmux_send Escape
tmux_wait_for "AMATEUR SATELLITE ORBIT SUITE" 10 || tmux_fail "Esc did not go back to the menu"
tmux_send 0
status=$(tmux_wait_exit 5) || tmux_fail "the menu did not end"
[[ "$status" == 0 ]] || tmux_fail "exit status $status"
echo "pass screen in tmux: all checks passed"

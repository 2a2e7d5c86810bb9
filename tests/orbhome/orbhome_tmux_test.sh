#!/usr/bin/env bash
# The menu in a real terminal (tmux): what it shows, refused keys, a program that is not
# there, the hand-over to a stand-in program in the menu's own process, leaving with 0,
# Esc, Ctrl-C and SIGTERM with the terminal modes restored each time, and the notice
# for a window smaller than 80x25.
#
#   orbhome_tmux_test.sh ORBHOME_BINARY SOURCE_DIR
set -uo pipefail
orbhome_binary=$1
source_dir=$2
source "$source_dir/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder orbhome-tmux
work=$TMUX_LIB_WORK

# A copy of the menu with a stand-in predictor beside it (and no tracker), and a
# station folder holding a QTH.DAT.
mkdir -p "$work/bin" "$work/station"
cp "$orbhome_binary" "$work/bin/orbhome"
cat >"$work/bin/predictor" <<'STANDIN'
#!/bin/sh
echo "STAND-IN PREDICTOR IN $(pwd)"
read answer
exit 7
STANDIN
chmod +x "$work/bin/predictor"
: >"$work/station/QTH.DAT"
cd "$work/station"
export ORBIT_CLOCK="11-30-2026 12:00:00"
menu="$work/bin/orbhome"
title="AMATEUR SATELLITE ORBIT SUITE"

# ---- The screen, refused keys, a missing program, the hand-over ----
tmux_start "exec '$menu'"
tmux_wait_for "$title" 10 || tmux_fail "the menu did not appear"
screen=$(tmux_screen)
for text in "1  Station set-up" "2  Element editor" "3  Predictor" "4  Tracker" "0  Exit" \
            "QTH.DAT yes" "MAP.DAT no" "ELEMENTS.DAT no"; do
  grep -qF -- "$text" <<<"$screen" || tmux_fail "the menu does not show '$text'"
done
[[ "$(sed -n 3p <<<"$screen")" == "                         $title" ]] || tmux_fail "the title is not centred on row 3"
menu_pid=$(tmux_pid)

tmux_send x
tmux_send F5
sleep 0.5
tmux_pane_dead && tmux_fail "a refused key ended the menu"
tmux_screen | grep -qF "$title" || tmux_fail "a refused key changed the menu"

tmux_send 4
tmux_wait_for "tracker is not installed beside this menu." 5 || tmux_fail "no notice for the missing tracker"

tmux_send 3
tmux_wait_for "STAND-IN PREDICTOR IN $work/station" 5 || tmux_fail "3 did not start the predictor beside the menu"
tmux_screen | grep -qF "$title" && tmux_fail "the menu is still on the screen after the hand-over"
[[ "$(tmux_pid)" == "$menu_pid" ]] || tmux_fail "the predictor did not start in the menu's own process"
tmux_type "typed"
tmux_wait_for "typed" 5 || tmux_fail "the terminal does not echo after the hand-over"
tmux_send Enter
status=$(tmux_wait_exit 5) || tmux_fail "the stand-in predictor did not end"
[[ "$status" == 7 ]] || tmux_fail "exit status $status, not the stand-in's 7"
tmux_kill

# ---- Leaving in a shell: the prompt comes back and the terminal modes are as before ----
tmux_start_shell
shell_pid=$(tmux_pid)
run=0
# start_menu: runs the menu from the shell; its exit status appears as "rcN=status".
start_menu() {
  run=$((run + 1))
  tmux_run "stty -g >'$work/stty.before'; '$menu'; echo rc$run=\$?; stty -g >'$work/stty.after'"
  tmux_wait_for "$title" 10 || tmux_fail "run $run: the menu did not appear"
}
# ended STATUS WHAT: the menu of the last run ended with STATUS, the terminal restored.
ended() {
  tmux_wait_for "rc$run=$1" 5 || tmux_fail "$2: no 'rc$run=$1'"
  tmux_wait_gone "$title" 2 || tmux_fail "$2: the menu is still on the screen"
  tmux_wait_for "$TMUX_LIB_PROMPT" 2 || tmux_fail "$2: no prompt"
  sleep 0.2
  cmp -s "$work/stty.before" "$work/stty.after" || tmux_fail "$2: the terminal modes were not restored"
}

start_menu
tmux_send 0
ended 0 "0"

start_menu
tmux_send Escape
ended 0 "Esc"

start_menu
tmux_send C-c
ended 130 "Ctrl-C"

start_menu
child=$(pgrep -P "$shell_pid" | head -1)
[[ -n "$child" ]] || tmux_fail "cannot find the menu's process"
kill -TERM "$child"
ended 143 "SIGTERM"

# ---- A window smaller than 80x25 ----
start_menu
tmux_resize 70 20
tmux_wait_for "Please make the window at least 80x25" 5 || tmux_fail "no notice in a 70x20 window"
tmux_resize 80 25
tmux_wait_for "$title" 5 || tmux_fail "the menu did not come back at 80x25"
tmux_wait_gone "Please make the window" 2 || tmux_fail "the notice stayed at 80x25"
tmux_send 0
ended 0 "0 after the resize"

echo "orbhome in tmux: all checks passed"

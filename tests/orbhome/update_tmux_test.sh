#!/usr/bin/env bash
# Menu entry 6 in a real terminal (tmux), the saved update run by the real element-import
# against a source that takes the connection and never answers (the local HTTP server's
# /hang; the import would give up only after its 20 s): Esc stops the update at once,
# the import ended, and a key leads back to the menu; Ctrl-C ends the menu and the
# import with it, the terminal modes restored.
#
#   update_tmux_test.sh ORBHOME_BINARY IMPORT_BINARY SOURCE_DIR
set -uo pipefail
orbhome_binary=$1
import_binary=$2
source_dir=$3
source "$source_dir/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder orbhome-update
tmux_suite_env
work=$TMUX_LIB_WORK
title="AMATEUR SATELLITE ORBIT SUITE"

# The menu with element-import beside it, which notes its process id (exec keeps it).
mkdir bin station
cp "$orbhome_binary" bin/orbhome
cat >bin/element-import <<STANDIN
#!/bin/sh
echo \$\$ >"$work/import.pid"
exec '$import_binary' "\$@"
STANDIN
chmod +x bin/element-import
menu="$work/bin/orbhome"

python3 "$source_dir/tests/support/http_test_server.py" --body /dev/null --port-file "$work/port" \
  --log "$work/requests" --lifetime 60 &
TMUX_LIB_AT_EXIT="kill $! 2>/dev/null"
for _ in $(seq 200); do [[ -s "$work/port" ]] && break; sleep 0.05; done
[[ -s "$work/port" ]] || tmux_fail "the local HTTP server did not start"
printf 'source http://127.0.0.1:%s/hang\nsat ISS\n' "$(cat "$work/port")" >station/IMPORT.TXT
cd station

# update_waits N: entry 6 chosen, waits until the import has asked the source for the
# Nth time, and prints the import's process id.
update_waits() {
  tmux_send 6
  tmux_wait_for "Esc stops the update." 5 || tmux_fail "entry 6 did not start the update"
  local i
  for ((i = 0; i < 100; ++i)); do
    [[ "$(grep -c '^/hang ' "$work/requests" 2>/dev/null)" -ge "$1" ]] && break
    sleep 0.1
  done
  [[ "$(grep -c '^/hang ' "$work/requests" 2>/dev/null)" -ge "$1" ]] || tmux_fail "the import did not ask the source"
  local pid
  pid=$(cat "$work/import.pid")
  kill -0 "$pid" 2>/dev/null || tmux_fail "the import is not running while the source is silent"
  echo "$pid"
}

# ---- Esc: the update stops, the import is ended, a key leads back ----
tmux_start "exec '$menu'"
tmux_wait_for "$title" 10 || tmux_fail "the menu did not appear"
pid=$(update_waits 1) || exit 1
tmux_send Escape
tmux_wait_for "element-import stopped by Esc. Press a key for the menu." 5 ||
  tmux_fail "Esc did not stop the update (the import gives up only after 20 s)"
! kill -0 "$pid" 2>/dev/null || tmux_fail "the import still runs after Esc"
[[ ! -e ELEMENTS.DAT ]] || tmux_fail "the stopped update wrote ELEMENTS.DAT"
tmux_send x
tmux_wait_for "6  Update elements" 5 || tmux_fail "no menu after the key"
tmux_send 0
status=$(tmux_wait_exit 5) || tmux_fail "the menu did not end on 0"
[[ "$status" == 0 ]] || tmux_fail "exit status $status after 0"
tmux_kill

# ---- Ctrl-C: the menu ends at once with the import, the terminal as before ----
tmux_start_shell
tmux_run "stty -g >'$work/stty.before'; '$menu'; echo rc=\$?; stty -g >'$work/stty.after'"
tmux_wait_for "$title" 10 || tmux_fail "the menu did not appear from the shell"
pid=$(update_waits 2) || exit 1
tmux_send C-c
tmux_wait_for "rc=130" 5 || tmux_fail "Ctrl-C did not end the menu during the update"
! kill -0 "$pid" 2>/dev/null || tmux_fail "the import still runs after Ctrl-C"
tmux_wait_for "$TMUX_LIB_PROMPT" 2 || tmux_fail "no prompt after Ctrl-C"
sleep 0.2
cmp -s "$work/stty.before" "$work/stty.after" || tmux_fail "the terminal modes were not restored after Ctrl-C"

echo "menu entry 6 in tmux: all checks passed"

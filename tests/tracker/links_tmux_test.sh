#!/usr/bin/env bash
# The tracker with its rotator and radio links in a real terminal: rotctld -m 1 and
# rigctld -m 1 on free loopback ports, AO7 chosen on the map, the links' row on row 1,
# then Ctrl-C (the links said goodbye: the daemons saw the connections closed) and a
# second run ended by closing the terminal (the system closes the connections).
#   links_tmux_test.sh TRACKER_BINARY   (SUITE_SOURCE_DIR in the environment)
set -u
tracker=$(realpath "$1")
source "$SUITE_SOURCE_DIR/tests/support/tmux_lib.sh"
tmux_require
for daemon in rotctld rigctld; do
  command -v "$daemon" >/dev/null || { echo "FAIL: $daemon is missing: scripts/deps.sh installs libhamlib-utils"; exit 1; }
done

tmux_work_folder tracker-links-tmux
cp "$SUITE_SOURCE_DIR/tests/tracker/fixtures/eight_2026.dat" ELEMENTS.DAT
tmux_greenwich_station
tmux_plain_map
printf 'AO7 145.9775 432.125\n' > RADIO.TXT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
rot_port=$(free_port)
rotctld -m 1 -T 127.0.0.1 -t "$rot_port" -vvvv > rotctld.log 2>&1 &
rot_pid=$!
rig_port=$(free_port)
while [[ "$rig_port" == "$rot_port" ]]; do rig_port=$(free_port); done
rigctld -m 1 -T 127.0.0.1 -t "$rig_port" -vvvv > rigctld.log 2>&1 &
rig_pid=$!
TMUX_LIB_AT_EXIT='kill "$rot_pid" "$rig_pid" 2>/dev/null; wait "$rot_pid" "$rig_pid" 2>/dev/null'
for _ in $(seq 50); do listening "$rot_port" && listening "$rig_port" && break; sleep 0.1; done
listening "$rot_port" && listening "$rig_port" || { echo "FAIL: the daemons do not listen"; exit 1; }

tmux_suite_env "11-25-2026 12:00:00"
export ORBIT_ROTATOR="127.0.0.1:$rot_port" ORBIT_RIG="127.0.0.1:$rig_port"

# Up to the map with AO7 chosen and both links reporting what they sent.
choose_ao7() {
  tmux_start "$tracker"
  tmux_keep_tracker_clock
  tmux_wait_for "REALTIME SATELLITE TRACKING" 10 || tmux_fail "no table"
  tmux_wait_for "ROT 127.0.0.1:$rot_port connected" 10 || tmux_fail "the rotator link is not on row 25"
  [[ "$(tmux_screen | sed -n 25p)" == "ROT 127.0.0.1:$rot_port connected"*"RIG 127.0.0.1:$rig_port connected"* ]] ||
    tmux_fail "row 25 is not the links' row"
  tmux_send C-n
  tmux_wait_for "   NAME      AZ    EL   RNG Km   HGT Km" 5 || tmux_fail "no map"
  tmux_send C-t
  tmux_wait_for "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)?" 5 || tmux_fail "no F10 question"
  tmux_type "AO7"
  tmux_send Enter
  tmux_wait_for "ROT AZ " 10 || tmux_fail "no direction sent"
  tmux_wait_for "RIG RX 145.97" 10 || tmux_fail "no frequency sent"
  local row1
  row1=$(tmux_screen | sed -n 1p)
  [[ "$row1" == "AO7: ROT AZ "*"RIG RX 145.97"*" TX 432.12"* ]] || tmux_fail "row 1 of the map: $row1"
}

opened() { grep -a -c "Connection opened" "$1"; }
closed() { grep -a -c "Connection closed" "$1"; }

choose_ao7
tmux_send C-c
status=$(tmux_wait_exit 10) || tmux_fail "Ctrl-C did not end the tracker"
[[ "$status" == 130 ]] || tmux_fail "exit status $status after Ctrl-C"
for log in rotctld.log rigctld.log; do
  for _ in $(seq 30); do [[ $(closed $log) == $(opened $log) ]] && break; sleep 0.1; done
  [[ $(closed $log) == $(opened $log) ]] || { echo "FAIL: $log: a connection left open after Ctrl-C"; exit 1; }
done
grep -a -q "rot_set_position called az=" rotctld.log || { echo "FAIL: rotctld was told no position"; exit 1; }
grep -a -q "rig_set_split_freq called" rigctld.log || { echo "FAIL: rigctld was told no uplink"; exit 1; }
tmux_kill

# T in the table: the question on row 25, AO7 tracked without the map, its row marked;
# T answered with Enter alone ends the tracking and the links' row shows no value.
tmux_start "$tracker"
tmux_keep_tracker_clock
tmux_wait_for "ROT 127.0.0.1:$rot_port connected" 10 || tmux_fail "the rotator link is not on row 25"
tmux_type "T"
tmux_wait_for "TRACK WHICH SATELLITE. (DEPRESS ENTER TO END TRACKING)? " 5 || tmux_fail "no question of T"
tmux_type "AO7"
tmux_send Enter
tmux_wait_for "AO7: ROT AZ " 10 || tmux_fail "AO7 is not tracked after T"
[[ "$(tmux_screen | sed -n 9p)" == ">"* ]] || tmux_fail "the tracked row is not marked: $(tmux_screen | sed -n 9p)"
tmux_type "T"
tmux_wait_for "TRACK WHICH SATELLITE. (DEPRESS ENTER TO END TRACKING)? " 5 || tmux_fail "no second question of T"
tmux_send Enter
tmux_wait_for "ROT 127.0.0.1:$rot_port connected" 10 || tmux_fail "the ended tracking still shows a direction"
[[ "$(tmux_screen | sed -n 9p)" != ">"* ]] || tmux_fail "the row is still marked after the tracking ended"
tmux_send C-c
tmux_wait_exit 10 >/dev/null || tmux_fail "Ctrl-C did not end the tracker"
tmux_kill

# The terminal closed: the tracker ends at once, the daemons see their connections end.
choose_ao7
tmux_kill
for log in rotctld.log rigctld.log; do
  for _ in $(seq 30); do [[ $(closed $log) == $(opened $log) ]] && break; sleep 0.1; done
  [[ $(closed $log) == $(opened $log) ]] || { echo "FAIL: $log: a connection left open by the closed terminal"; exit 1; }
done
kill -0 "$rot_pid" && kill -0 "$rig_pid" || { echo "FAIL: a daemon did not survive"; exit 1; }
echo "PASS: tracker links in a terminal"

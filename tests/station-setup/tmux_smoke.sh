#!/usr/bin/env bash
# station-setup in a real terminal: answer the questions, see the map's completion text
# over the graphics screen, press a key, and find QTH.DAT and MAP.DAT written.
# Usage: tmux_smoke.sh /path/to/station-setup
set -u
setup=$1
source "${SUITE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/tmux_lib.sh"
tmux_require

tmux_work_folder station-setup-smoke
work=$TMUX_LIB_WORK
# A small coastline: a square of points around 0 N 0 W; its last pair is not drawn.
printf '10,350\r\n10,10\r\n-10,10\r\n-10,350\r\n0,0\r\n' >LATLONG.DAT
tmux_suite_env
tmux_start "$setup"

tmux_wait_for "Do you want to continue (Y/N) ?" || tmux_fail "no explanation screen"
tmux_type "y"
tmux_ask "What is your Latitude in degrees ( - = South)" "38.5"
tmux_ask "What is your Longitude in degrees (0 to 360 West)" "90.25"
tmux_ask "What is your elevation above sea level in meters" "150"
tmux_ask "What is the call sign of your station (10 characters max.) ?" "HOME"
tmux_ask "Where do you want the map centered (0,90,180 or 270 degrees longitude)?" "45"
tmux_wait_for "INVALID INPUT. DEPRESS ANY KEY TO CONTINUE" || tmux_fail "45 not refused"
tmux_type "x"
tmux_wait_gone "INVALID INPUT" || tmux_fail "the notice stayed"
tmux_ask "Where do you want the map centered (0,90,180 or 270 degrees longitude)?" "0"
tmux_wait_for "Light Magenta (13), Yellow (14) or  High-intensity White (15)" || tmux_fail "no colour list"
tmux_ask "Choose one number" "2"
tmux_wait_for "STATION PARAMETER UPDATE COMPLETED AND SAVED" 15 || tmux_fail "no completion text"
tmux_wait_for "DEPRESS ANY KEY TO CONTINUE" || tmux_fail "no key prompt"
# The set-up throws away keys typed before its wait begins (it may still be printing the
# prompt), so a key that came too early is pressed again while the prompt stays, as a
# person would. Once the prompt is gone the set-up is ending; give it time.
status=""
for _ in 1 2 3 4 5; do
  tmux_type " "
  status=$(tmux_wait_exit 2) && break
  if ! tmux_screen | grep -qF "DEPRESS ANY KEY TO CONTINUE"; then
    status=$(tmux_wait_exit 30)
    break
  fi
done
[[ -n "$status" ]] || tmux_fail "the set-up did not end after the key"
[[ "$status" == 0 ]] || tmux_fail "exit status $status"

expected=$(printf '38.5,90.25,150,"HOME",180,320,948,2\r')
[[ "$(cat QTH.DAT)" == "$expected" ]] || { echo "FAIL: QTH.DAT holds: $(od -c QTH.DAT)" >&2; exit 1; }
size=$(wc -c <MAP.DAT)
[[ "$size" == 16391 ]] || { echo "FAIL: MAP.DAT is $size bytes, not 16391" >&2; exit 1; }
# Four points drawn: four set bits in the picture.
# The pixels: the 8000 bytes of even rows and the 8000 of odd rows (from 2000h).
bits=$({ od -An -v -tu1 -j7 -N8000 MAP.DAT; od -An -v -tu1 -j$((7 + 8192)) -N8000 MAP.DAT; } |
  tr -s ' ' '\n' | awk '$1 != "" { v = $1; while (v) { n += v % 2; v = int(v / 2) } } END { print n + 0 }')
[[ "$bits" == 4 ]] || { echo "FAIL: MAP.DAT has $bits pixels set, not 4" >&2; exit 1; }
echo "PASS: station-setup in tmux"

#!/usr/bin/env bash
# Makes the README's pictures of the tracker's map with its overlay (each satellite's
# name, AO7 chosen with F10: its disc over Svalbard, its footprint and ground
# track, the station circle, the night side): docs/window-map.png (the window front-end
# on a virtual display, at 2x5) and docs/terminal-map.png (the terminal front-end in
# tmux at 160x50, drawn from the pane's characters and colours, braille as dots and
# text in the suite's 8x8 font).
# Needs a build in build/ (with x11_driver), xvfb-run, tmux, python3 and ImageMagick.
#   docs/make_pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Greenwich with the world map, eight satellites of 25 November 2026.
cp "$root/data/LATLONG.DAT" .
printf 'Y51.5\n0\n45\nG0ABC\n0\n2\nx' > station.keys
ORBIT_MENU=none "$bin/station-setup" --keys station.keys 2>/dev/null
cp "$root/tests/tracker/fixtures/eight_2026.dat" ELEMENTS.DAT
export ORBIT_MENU=none ORBIT_CLOCK="11-25-2026 12:00:00" SDL_AUDIODRIVER=dummy

# The window.
cat > window.sh <<'INNER'
"$1/tracker" --window &
pid=$!
"$1/x11_driver" wait tracker 15
sleep 0.5
"$1/x11_driver" keys tracker Return Return
sleep 1
"$1/x11_driver" keys tracker F9
sleep 1
"$1/x11_driver" keys tracker F10
sleep 1
"$1/x11_driver" keys tracker text:AO7 Return
sleep 3
"$1/x11_driver" shot tracker window.ppm
"$1/x11_driver" keys tracker Escape
wait $pid
INNER
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1400x1200x24 -nolisten tcp" bash window.sh "$bin"
convert window.ppm "$root/docs/window-map.png"

# The terminal.
source "$root/tests/support/tmux_lib.sh"
tmux_start "$bin/tracker" 160 50
tmux_wait_for "IF NOT PRESS ENTER KEY." 10
tmux_send Enter
sleep 0.5
tmux_send Enter
tmux_wait_for "REALTIME SATELLITE TRACKING" 10
tmux_send C-n
sleep 1
tmux_send C-t
sleep 0.5
tmux_type AO7
tmux_send Enter
sleep 3
tmux_capture terminal.txt -e
tmux_send Escape
tmux_wait_exit 10 >/dev/null
tmux_kill
python3 "$root/docs/terminal_picture.py" terminal.txt 160 50 "$root/screen/font8x8.cpp" > terminal.ppm
convert terminal.ppm "$root/docs/terminal-map.png"
echo "made docs/window-map.png and docs/terminal-map.png"

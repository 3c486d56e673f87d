#!/usr/bin/env bash
# Drives Vandra in a real X window with real X input, as a user would, and
# grabs the screen after each step. Run inside an X server (xvfb-run).
#
#   vandra_xvfb.sh VANDRA OUT_DIR
#
# Leaves OUT_DIR/<step>.xwd for: start, unticked, slider, bruteforce,
# settings, resized, and OUT_DIR/geometry (the window after the settings
# dialog's OK).
set -u
. "$(dirname "$0")/vandra_xvfb_start.sh" "$1" "$2"

grab start
# Untick "Bälle sichtbar": the box is the square at the left of its control.
xdotool mousemove --window "$window" 710 20 click 1
grab unticked
xdotool mousemove --window "$window" 710 20 click 1
# Drag the slider's thumb (left end, value 10) past the right end.
xdotool mousemove --window "$window" 401 20 mousedown 1
xdotool mousemove --window "$window" 500 20
xdotool mousemove --window "$window" 700 22
xdotool mouseup 1
grab slider
xdotool mousemove --window "$window" 20 20 click 1
sleep 2
grab bruteforce
# Keypad 0 (xdotool switches Num Lock on for it); keys go through the
# server (XTEST) to the focused window.
xdotool windowfocus --sync "$window"
xdotool key KP_0
grab settings
# A smaller window: open the size box, one size up the list, take it, OK.
xdotool mousemove --window "$window" 560 337 click 1
sleep 0.5
xdotool key Up Return
sleep 0.5
xdotool mousemove --window "$window" 526 459 click 1
sleep 2
xdotool getwindowgeometry "$window" > "$out/geometry"
grab resized
exit 0

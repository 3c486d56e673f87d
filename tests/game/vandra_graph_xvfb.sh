#!/usr/bin/env bash
# Toggles Vandra's live graph and switches the broad-phase method with real
# key presses in a real X window and grabs the screen after each press. Run
# inside an X server (xvfb-run).
#
#   vandra_graph_xvfb.sh VANDRA OUT_DIR
#
# Leaves OUT_DIR/<step>.xwd for: hidden, shown, nextmethod, hiddenagain.
set -u
. "$(dirname "$0")/vandra_xvfb_start.sh" "$1" "$2"

grab hidden
xdotool windowfocus --sync "$window"
xdotool key g
grab shown
xdotool key m
grab nextmethod
xdotool key g
grab hiddenagain
exit 0

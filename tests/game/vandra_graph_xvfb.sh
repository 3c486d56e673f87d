#!/usr/bin/env bash
# Toggles Vandra's live graph with real key presses in a real X window and
# grabs the screen after each press. Run inside an X server (xvfb-run).
#
#   vandra_graph_xvfb.sh VANDRA OUT_DIR
#
# Leaves OUT_DIR/<step>.xwd for: hidden, shown, hiddenagain.
set -u
vandra=$1
out=$2
cd "$out" || exit 2

"$vandra" -windowed > "$out/vandra.log" 2>&1 &
pid=$!
finish() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
trap finish EXIT

window=$(timeout 30 xdotool search --sync --name "Kollisionstest" | head -1)
if [ -z "$window" ]; then
  echo "no Vandra window" >&2
  exit 3
fi
xdotool windowmove --sync "$window" 0 0
sleep 2

grab() {
  sleep 1
  xwd -root -silent > "$out/$1.xwd"
}

grab hidden
xdotool windowfocus --sync "$window"
xdotool key g
grab shown
xdotool key g
grab hiddenagain
exit 0

# Sourced by the scripts that drive Vandra in a real X window: starts the
# program windowed from OUT_DIR, waits for its window, puts it at the origin
# and defines grab NAME, which leaves the screen in OUT_DIR/NAME.xwd.
#
#   . vandra_xvfb_start.sh VANDRA OUT_DIR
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
# Without a window manager the window stays where it is put.
xdotool windowmove --sync "$window" 0 0
sleep 2

grab() {
  sleep 1
  xwd -root -silent > "$out/$1.xwd"
}

#!/bin/sh
# Changes a sample's window under an X server (run under xvfb-run) as a user
# would, and grabs the window before and after: resized smaller and back, then
# full screen and back (Alt+Enter), then the settings dialog (keypad 0)
# confirmed with Return. Waits for the engine log's line WAITFOR
# (if given) before the first grab, so a terrain is loaded by then, and
# stops time first.
# Usage: resize_xvfb.sh PROGRAM TITLE WAITFOR OUTDIR [ARGS...]
program=$1
title=$2
waitfor=$3
out=$4
shift 4
log="$(dirname "$program")/logs/Zet-Engine.log"
"$program" "$@" > "$out/stdout.txt" 2>&1 &
pid=$!
w=
for _ in $(seq 300); do
  w=$(xdotool search --name "$title" 2>/dev/null | head -1)
  [ -n "$w" ] && break
  sleep 0.1
done
if [ -z "$w" ]; then
  echo "no window named $title"
  kill "$pid"
  exit 1
fi
if [ -n "$waitfor" ]; then
  for _ in $(seq 600); do
    # The program starts its log afresh before it opens its window.
    [ "$(grep -c "$waitfor" "$log" 2>/dev/null)" -gt 0 ] && break
    sleep 0.1
  done
fi
sleep 1
# Time stands still from here (the framework's Pause key): the pictures
# differ only where the view does.
xdotool key --window "$w" Pause
sleep 1
eval "$(xdotool getwindowgeometry --shell "$w")"
grab() { xwd -silent -id "$w" > "$out/$1.xwd"; }
grab before
# A loaded machine draws a frame a second or slower: each change gets time.
xdotool windowsize "$w" 640 480
sleep 3
grab small
xdotool windowsize "$w" "$WIDTH" "$HEIGHT"
sleep 3
grab after
xdotool key --window "$w" alt+Return
sleep 2
xdotool key --window "$w" alt+Return
sleep 1
xdotool windowsize "$w" "$WIDTH" "$HEIGHT"
sleep 2
grab toggled
xdotool key --window "$w" KP_0
sleep 3
grab settings
xdotool key --window "$w" Return
sleep 3
grab applied
kill "$pid"
wait "$pid" 2>/dev/null
exit 0

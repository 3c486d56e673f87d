#!/bin/bash
# Drives unitview like a user inside an X server (run under xvfb-run): waits
# for its window, clicks into it with the primary button (again until a unit
# walks), waits until all
# five units stand again, then ends the program and prints what it said.
# Usage: unitview_clicks.sh UNITVIEW X Y
unitview=$1
x=$2
y=$3
out=$(mktemp)
"$unitview" -windowed > "$out" 2>&1 &
pid=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --name '^unitview$' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
if [ -z "$win" ]; then
  echo "no unitview window"
  kill "$pid"
  exit 1
fi
# The window shows before the first frame; a click before the program reads
# input is lost, so a busy machine gets the click again until a walk starts.
for _ in $(seq 15); do
  xdotool mousemove --window "$win" "$x" "$y" click 1
  for _ in $(seq 20); do
    grep -q ' walks ' "$out" && break 2
    sleep 0.1
  done
done
for _ in $(seq 150); do
  [ "$(grep -c ' stands at ' "$out")" -ge 5 ] && break
  sleep 0.1
done
kill "$pid"
wait "$pid" 2>/dev/null
cat "$out"
rm -f "$out"

#!/bin/sh
# The README's pictures: one screenshot of the demo and of each sample, taken
# headless at fixed frame times (the same picture every run, where the
# program's own randomness allows) and scaled down to WIDTH pixels.
#
#   screenshots.sh BIN OUT THUMBNAIL [WIDTH]
#
# BIN is the run tree's program folder, OUT the folder for NAME.png,
# THUMBNAIL the zet_thumbnail program. `cmake --build build --target
# screenshots` runs it into docs/screenshots/.
set -eu
bin=$1
out=$2
thumbnail=$3
width=${4:-320}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# shot NAME PROGRAM ARGS...: runs PROGRAM headless, finds the picture it says
# it wrote, scales it into OUT/NAME.png and removes the full-size copy.
shot() {
    name=$1
    shift
    "$@" -headless >"$work/$name.log" 2>&1 || { echo "$name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    picture=$(sed -n 's/^Screenshot written: //p; s/^unitview: wrote //p; s/^zet_sample: wrote //p' \
        "$work/$name.log" | tail -n 1)
    case $picture in
    /*) ;;
    *) picture=$work/$picture ;;
    esac
    [ -f "$picture" ] || { echo "$name wrote no screenshot" >&2; cat "$work/$name.log" >&2; exit 1; }
    "$thumbnail" "$picture" "$out/$name.png" "$width"
    rm -f "$picture"
    echo "$out/$name.png"
}

frames="-constantframetime:0.02 -quitafterframe:90 -screenshotafterframe:90"
shot vandra "$bin/Vandra" $frames
shot particles "$bin/particles" $frames
shot animation2d "$bin/animation2d" $frames
shot terrainview "$bin/terrainview" --eye -400,1400,-400 --look 2600,0,2600 --low \
    -constantframetime:0.02 -quitafterframe:3 -screenshotafterframe:3
shot terrainedit "$bin/terrainedit" -constantframetime:0.02 -quitafterframe:3 -screenshotafterframe:3
shot unitview "$bin/unitview" -constantframetime:0.02 -quitafterframe:30 -screenshotafterframe:30
shot zet_sample "$bin/zet_sample" --out="$work/zet_sample.png"

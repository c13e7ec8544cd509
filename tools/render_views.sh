#!/bin/sh
# Takes the same set of screenshots every time, for checking a change to the renderer: every
# patrol road by day and by night, a chase by day and night, a crossroad, the stop window with
# its car picture, a car with its outline lit, the showcase and the galleries. Each view is its
# own seeded run of the game under Xvfb at 540 x 1080 with Mesa's software renderer.
#
#   tools/render_views.sh OUT_DIR [GAME] [VIEW ...]
#
# GAME defaults to build/roadwatch. Compare two sets with tools/png_diff.py, e.g.
#   for f in before/*.png; do tools/png_diff.py "$f" "after/${f#before/}"; done
set -eu

out=${1:?usage: tools/render_views.sh OUT_DIR [GAME] [VIEW ...]}
shift
game=build/roadwatch
if [ $# -gt 0 ]; then
    game=$1
    shift
fi
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# view NAME AFTER SCRIPT-LINES...: one run; the script prepares the moment, then the game draws
# AFTER seconds of frames and writes OUT_DIR/NAME.png.
view() {
    name=$1
    after=$2
    shift 2
    if [ -n "$only" ] && ! echo " $only " | grep -q " $name "; then return 0; fi
    printf '%s\n' "$@" >"$scratch/$name.txt"
    rm -rf "$scratch/data"
    mkdir -p "$scratch/data"
    if ! LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1080x2160x24 -noreset' "$game" --seed 7 \
        --lang English --data-dir "$scratch/data" --window 540x1080 --script "$scratch/$name.txt" \
        --screenshot "$out/$name.png" --after "$after" >"$scratch/$name.log" 2>&1; then
        echo "$name: the game failed; its output:" >&2
        tail -n 20 "$scratch/$name.log" >&2
        return 1
    fi
    echo "$out/$name.png"
}

only="$*"
road() {  # road SCENE day|night
    night=0
    [ "$2" = night ] && night=100
    view "$(echo "$1" | tr 'A-Z' 'a-z')-$2" 1 "setvar patrol_tutorial_step 3" \
        "set G.O.Settings.nightModePrc $night" "load $1" "step 40"
}
for n in 1 2 3 4 5 6; do
    road "Road$n" day
    road "Road$n" night
done
view chase-day 1 "setvar patrol_tutorial_step 3" "set G.O.Variables.dayLightChase true" "load Chase1" "step 6"
view chase-night 1 "setvar patrol_tutorial_step 3" "set G.O.Variables.dayLightChase false" "load Chase2" "step 6"
view crossroad 1 "load CrossRoad1" "step 4"
view stop-window 1 "setvar patrol_tutorial_step 3" "set G.O.Settings.nightModePrc 0" "load Road1" "step 4" \
    "call G.O.popupGUI.ShowCarStopPopup [31] [21] 8 100 false" "frames 2"
# The outline: every car's highlight switched on (the stop blink's lit half); a headless run of
# the same seeded moment names the cars.
outlined() {
    set -- "setvar patrol_tutorial_step 3" "set G.O.Settings.nightModePrc 0" "load Road3" "step 30"
    rm -rf "$scratch/data"
    mkdir -p "$scratch/data"
    cars=$(printf '%s\n' "$@" "find type:Outline" "quit" |
        "$game" --headless --seed 7 --lang English --data-dir "$scratch/data" --script - 2>/dev/null |
        python3 -c 'import json,sys
for line in sys.stdin:
    a = json.loads(line)
    for o in a.get("objects", []): print(o["path"])')
    for car in $cars; do set -- "$@" "set $car.Outline.enabled true"; done
    view outline 0.05 "$@"
}
outlined
view showcase 1 "load Showcase"
view car-gallery 1 "load CarGallery"
view prop-gallery 1 "load PropGallery"
view hazards 0.25 "load HazardGallery"
view hazards-night 0.25 "setvar patrol_tutorial_step 3" "set G.O.Settings.nightModePrc 100" "load HazardGallery"

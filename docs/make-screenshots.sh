#!/bin/sh
# Rebuilds the pictures of docs/screenshots with the game's own --screenshot, in a
# window on a private X server (xvfb-run), one fresh save folder per picture.
#   docs/make-screenshots.sh [BUILD_DIR]     (default: build)
# Each picture is a seeded run: the inputs come from docs/scripts/NAME.txt
# (--script) or from the attract-mode player (--autoplay), and the picture is the
# screen after the last frame. The sign-in and collection pictures come from the
# collection's render test (test_collect_render) and are not remade here.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
game="$build/sanguo-dozer"
out=docs/screenshots
[ -x "$game" ] || { echo "make-screenshots: build the game first ($game is missing)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "make-screenshots: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAMES [ARGS...]: one run, its last frame kept as $out/NAME.png
shot() {
    name=$1 frames=$2
    shift 2
    xvfb-run -a -s "-screen 0 1280x1400x24" "$game" --size 640x1136 --seed 7 --frames "$frames" \
        --data-dir "$work/$name" --screenshot "$out/$name.png" "$@" >"$work/$name.log" 2>&1 ||
        { echo "make-screenshots: $name failed:" >&2; cat "$work/$name.log" >&2; return 1; }
    if command -v optipng >/dev/null; then optipng -quiet -o2 "$out/$name.png"; fi
    echo "$out/$name.png"
}
script() { echo "--script docs/scripts/$1.txt"; }

shot loading 12
shot menu 150
shot settings 200 $(script settings)
shot confirm 250 $(script confirm)
shot start 320 $(script start)
shot gift 200 $(script gift)
shot pause 380 $(script pause)
shot item_infos 380 $(script item_infos)
# The seeded attract-mode player: coins flying to the bar, a prize presented,
# the third gem opening the points lottery, and its prize.
shot game 330 --autoplay
shot prize 315 --autoplay
shot choujiang 640 --autoplay
shot choujiang_lingqu 1010 --autoplay

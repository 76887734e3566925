#!/bin/sh
# Rebuilds the pictures of docs/screenshots with the game's own --screenshot, in a
# window on a private X server (xvfb-run), one fresh save folder per picture.
#   docs/make-screenshots.sh [BUILD_DIR]     (default: build)
# Each picture is a seeded run: the inputs come from docs/scripts/NAME.txt
# (--script) or from the attract-mode player (--autoplay), and the picture is the
# screen after the last frame (the runs go in parallel). The alert has no player
# path to it (nothing in play raises the generic message box), so its picture is
# the one the screens' render test leaves in BUILD_DIR/screens. The sign-in and
# collection pictures come from the collection's render test
# (test_collect_render) and are not remade here.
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
# later NAME FRAMES [ARGS...]: the same, in the background
pids=""
later() {
    shot "$@" &
    pids="$pids $!"
}

later loading 12
later menu 150
later settings 200 $(script settings)
later confirm 250 $(script confirm)
later start 320 $(script start)
later gift 200 $(script gift)
later pause 380 $(script pause)
later item_infos 380 $(script item_infos)
later hint 420 $(script hint)
# Other screens: a landscape desktop window (the game upright between bars) and
# a tablet (the canvas wider than the layout).
later landscape 330 --autoplay --size 1280x720
later tablet_menu 150 --size 768x1024
later tablet_game 330 --autoplay --size 768x1024
# The seeded attract-mode player: coins flying to the bar, a prize presented,
# the gem that fills the bar opening the points lottery, and its prize.
later game 330 --autoplay
later prize 1180 --autoplay
later choujiang 640 --autoplay
later choujiang_lingqu 975 --autoplay
failed=0
for pid in $pids; do wait "$pid" || failed=1; done

# The alert, from the screens' render test.
if [ -x "$build/tests/screens/render/test_screens_render" ]; then
    (cd "$build" && xvfb-run -a -s "-screen 0 1280x1400x24" tests/screens/render/test_screens_render \
        --gtest_filter='*AlertAndConfirm*' >"$work/alert.log" 2>&1) ||
        { echo "make-screenshots: the alert's render test failed:" >&2; cat "$work/alert.log" >&2; failed=1; }
    cp "$build/screens/alert.png" "$out/alert.png" && echo "$out/alert.png"
fi
exit $failed

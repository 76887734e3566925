#!/usr/bin/env bash
# validate.sh DESKTOP METAINFO ICONS ID: the desktop entry and the metainfo
# pass their validators (every AppStream remark but the pedantic ones fails),
# and the icon is there in every size, each PNG as large as its folder says.
set -euo pipefail
desktop=$1 metainfo=$2 icons=$3 id=$4
desktop-file-validate "$desktop"
appstreamcli validate --no-net --strict "$metainfo"
grep -qx 'Name\[zh\]=三国推币机' "$desktop"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop"
grep -qx "Icon=$id" "$desktop"
test -s "$icons/scalable/apps/$id.svg"
# The scalable icon draws without any font: the title is outlines.
if grep -q '<text' "$icons/scalable/apps/$id.svg"; then echo "the SVG icon needs a font" >&2; exit 1; fi
for size in 16 22 24 32 48 64 128 256 512; do
  png="$icons/${size}x${size}/apps/$id.png"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  if [ "$w" != "$size" ] || [ "$h" != "$size" ]; then echo "$png is ${w}x${h}" >&2; exit 1; fi
done
echo "desktop entry, metainfo and icons valid"

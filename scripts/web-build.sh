#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site (or $SG_WEB_BUILD/site):
# the page (web/), sanguo-dozer.js and .wasm made with Debian's Emscripten, and
# game.data, the desktop build's assets packed for the page. Installs what is
# missing first (scripts/web-packages.txt, as root).
#   SG_NATIVE_BUILD  the desktop build whose assets are shipped (default build/;
#                    configured and its assets built when missing)
#   SG_JOBS          parallel jobs (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${SG_WEB_BUILD:-$root/build-web}
native=${SG_NATIVE_BUILD:-$root/build}
jobs=${SG_JOBS:-$(nproc)}
# Debian's Emscripten runs its tools on Node.js, and finds its modules there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

"$root/scripts/deps.sh"
"$root/scripts/deps.sh" "$root/scripts/web-packages.txt"

echo "== assets (desktop build in $native)"
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSG_BUILD_TESTS=OFF -DSG_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$native" --target sg_assets -j "$jobs"

echo "== libraries from Debian's sources"
SG_JOBS=$jobs "$root/scripts/web-libs.sh" "$out/deps"

echo "== the game (Emscripten)"
cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
      -DSG_WEB_DEPS="$out/deps" -DSG_WERROR=ON >/dev/null
cmake --build "$out/game" -j "$jobs" --target sanguo-dozer

echo "== the page"
site="$out/site"
rm -rf "$site.new"
mkdir -p "$site.new"
cp "$out/game/sanguo-dozer.js" "$out/game/sanguo-dozer.wasm" "$site.new/"
# The assets as one file, loaded into the page's file system at /assets
# before the game starts (the loading page's bar follows its download).
# Sounds go as MP3 (all but the shortest, where the MP3 frame would cost more
# than it saves), which the page decodes back into WAVs before the game starts
# (platform/audio/web/sounds_load.js); VBR level 6, about 115 kbit/s, is more
# than a phone's speaker tells apart.
assets="$out/assets"
rm -rf "$assets"
cp -r "$native/assets" "$assets"
find "$assets/Sound" -name '*.wav' -size +16k -print0 | while IFS= read -r -d '' w; do
  lame --quiet -V 6 "$w" "${w%.wav}.mp3" && rm "$w"
done
# Every image recompressed, losslessly: the same pixels in fewer bytes (a
# fifth less for the atlases and font pages, which most of a first visit is).
find "$assets" -name '*.png' -print0 | xargs -0 -P "$jobs" -n 1 optipng -quiet -o1
python3 /usr/share/emscripten/tools/file_packager.py "$site.new/game.data" --preload "$assets@/assets" \
        --js-output="$site.new/game.data.js" --no-node >/dev/null 2>&1
cp "$root/web/index.html" "$root/web/manifest.webmanifest" "$site.new/"
python3 "$root/web/make_icons.py" "$native/assets" "$site.new"
# The offline copy's name changes with every file it keeps.
version=$(cd "$site.new" && cat index.html manifest.webmanifest sanguo-dozer.js sanguo-dozer.wasm game.data.js game.data \
          icon-192.png icon-512.png | sha1sum | cut -c1-16)
sed "s/@VERSION@/$version/" "$root/web/sw.js" >"$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"
echo "The page is in $site (version $version)"

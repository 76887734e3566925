#!/usr/bin/env bash
# Builds the C and C++ libraries of the browser build from Debian's own source
# packages, with Emscripten, into DIR (default build-web/deps): lib/ with
# Bullet (BulletDynamics, BulletCollision, LinearMath), zlib, libpng and Google
# Benchmark (for the board's benchmark under Node.js);
# include/ with their headers and links to the system's header-only libraries
# (nlohmann-json, stb). The sources come from Debian's archive
# (scripts/debian-sources.sh). A finished build is kept: it is redone only when
# this script or the fetcher changes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web/deps}" && cd "${1:-$root/build-web/deps}" && pwd)
jobs=${SG_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

stamp="$out/.built-$(cat "$0" "$root/scripts/debian-sources.sh" | sha1sum | cut -c1-12)"
[ -f "$stamp" ] && exit 0
rm -rf "$out/lib" "$out/include" "$out/src" "$out"/.built-*
mkdir -p "$out/lib" "$out/include" "$out/src" "$out/obj"

"$root/scripts/debian-sources.sh" "$out" bullet zlib libpng1.6 benchmark
bullet=$(ls -d "$out"/src/bullet-*/ | head -1)
zlib=$(ls -d "$out"/src/zlib-*/ | head -1)
png=$(ls -d "$out"/src/libpng1.6-*/ | head -1)
bench=$(ls -d "$out"/src/benchmark-*/ | head -1)

# Every source file is one job; at most $jobs at once.
compile() {  # compiler out.o flags... source
  local cc=$1 obj=$2
  shift 2
  "$cc" "$@" -c -o "$obj"
}
export -f compile
flags=(-O2 -DNDEBUG -fwasm-exceptions)
jobs_list="$out/obj/jobs"
: >"$jobs_list"
# Bullet: its own one-file-per-library sources, as single precision as Debian's libbullet-dev.
for lib in LinearMath BulletCollision BulletDynamics; do
  echo "em++ ${flags[*]} -w -I${bullet}src ${bullet}src/bt${lib}All.cpp -c -o $out/obj/$lib.o" >>"$jobs_list"
done
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  echo "emcc ${flags[*]} -w -I$zlib $zlib$f.c -c -o $out/obj/z_$f.o" >>"$jobs_list"
done
cp "${png}scripts/pnglibconf.h.prebuilt" "${png}pnglibconf.h"
for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
  echo "emcc ${flags[*]} -w -I$png -I$zlib $png$f.c -c -o $out/obj/png_$f.o" >>"$jobs_list"
done
for f in "$bench"src/*.cc; do
  [ "$(basename "$f")" = benchmark_main.cc ] && continue
  echo "em++ ${flags[*]} -std=c++17 -w -DHAVE_STD_REGEX -DBENCHMARK_STATIC_DEFINE -I${bench}include $f -c -o $out/obj/bm_$(basename "$f" .cc).o" >>"$jobs_list"
done
# stb_image_write, which Debian's libstb carries compiled on the desktop.
printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include "/usr/include/stb/stb_image_write.h"\n' >"$out/obj/stb.c"
echo "emcc ${flags[*]} -w $out/obj/stb.c -c -o $out/obj/stb.o" >>"$jobs_list"
echo "Compiling them with Emscripten ($jobs at once)"
xargs -P "$jobs" -I{} sh -c '{}' <"$jobs_list"
for lib in LinearMath BulletCollision BulletDynamics; do emar rcs "$out/lib/lib$lib.a" "$out/obj/$lib.o"; done
emar rcs "$out/lib/libz.a" "$out"/obj/z_*.o
emar rcs "$out/lib/libpng.a" "$out"/obj/png_*.o
emar rcs "$out/lib/libstb.a" "$out/obj/stb.o"
emar rcs "$out/lib/libbenchmark.a" "$out"/obj/bm_*.o

# Headers: Bullet's as its package installs them, zlib's and libpng's, and the
# header-only libraries of the system, each by its own folder (never all of
# /usr/include, whose C library is not Emscripten's).
(cd "${bullet}src" && find LinearMath BulletCollision BulletDynamics -name '*.h' -print0 |
   xargs -0 cp --parents -t "$out/include" && cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$out/include")
cp "$zlib"zlib.h "$zlib"zconf.h "$png"png.h "$png"pngconf.h "$png"pnglibconf.h "$out/include"
cp -r "${bench}include/benchmark" "$out/include/"
ln -s /usr/include/nlohmann "$out/include/nlohmann"
ln -s /usr/include/stb "$out/include/stb"
for h in /usr/include/stb/*.h; do ln -s "$h" "$out/include/$(basename "$h")"; done
rm -rf "$out/obj"
touch "$stamp"
echo "Web libraries ready in $out"

#!/usr/bin/env bash
# Builds the C and C++ libraries of the browser build from Debian's own source
# packages, with Emscripten, into DIR (default build-web/deps): lib/ with
# Bullet (BulletDynamics, BulletCollision, LinearMath), zlib, libpng and Google
# Benchmark (for the board's benchmark under Node.js);
# include/ with their headers and links to the system's header-only libraries
# (nlohmann-json, stb). Sources come through a private apt folder (DIR/apt)
# with a deb-src entry for this machine's Debian suite, so the machine's own
# apt lists are left alone. A finished build is kept: it is redone only when
# this script changes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web/deps}" && cd "${1:-$root/build-web/deps}" && pwd)
jobs=${SG_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

stamp="$out/.built-$(sha1sum "$0" | cut -c1-12)"
[ -f "$stamp" ] && exit 0
rm -rf "$out/lib" "$out/include" "$out/src" "$out"/.built-*
mkdir -p "$out/lib" "$out/include" "$out/src" "$out/obj"

# The suite of this machine's Debian (bookworm on Debian 12).
. /etc/os-release
suite=${VERSION_CODENAME:?cannot tell the Debian suite from /etc/os-release}
apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main" \
  >"$apt_dir/sources.list"
apt_opts=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
          -o "APT::Sandbox::User=root")
echo "Fetching the sources of Bullet, zlib, libpng and Google Benchmark (Debian $suite)"
apt-get "${apt_opts[@]}" update >/dev/null
(cd "$out/src" && apt-get "${apt_opts[@]}" source bullet zlib libpng1.6 benchmark >/dev/null 2>&1) || {
  echo "web-libs.sh: apt-get source failed" >&2
  exit 1
}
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

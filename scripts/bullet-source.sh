#!/usr/bin/env bash
# Prints the folder of Bullet's sources (Debian's source package of the
# libbullet-dev the machine has), fetched once into DIR (default build-deps),
# for the build to compile Bullet itself (cmake -DSG_BULLET_SOURCE=...; see
# cmake/SgBullet.cmake). Prints nothing and fails when they cannot be had; the
# build then links the system's library.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-deps}" && cd "${1:-$root/build-deps}" && pwd)
found() { ls -d "$out"/src/bullet-*/src/ 2>/dev/null | head -1; }
if [ -z "$(found)" ]; then
  rm -rf "$out/src"/bullet* "$out/src"/bullet_*
  "$root/scripts/debian-sources.sh" "$out" bullet >/dev/null || exit 1
fi
dir=$(found)
[ -n "$dir" ] && [ -f "$dir/btBulletDynamicsAll.cpp" ] || {
  echo "bullet-source.sh: no Bullet sources in $out/src" >&2
  exit 1
}
echo "${dir%/src/}"

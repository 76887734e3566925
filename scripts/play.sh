#!/usr/bin/env bash
# Builds the game and plays it. Extra arguments go to the game (see --help).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
# Bullet built from its sources when they can be had, else the system's (cmake/SgBullet.cmake).
bullet=$("$root/scripts/bullet-source.sh" || true)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSG_BUILD_TESTS=OFF -DSG_BUILD_BENCH=OFF \
      -DSG_BULLET_SOURCE="$bullet" >/dev/null
# The game and the resource folders it plays with (assets and icon).
cmake --build "$root/build" --target sanguo-dozer sg_assets
exec "$root/build/sanguo-dozer" "$@"

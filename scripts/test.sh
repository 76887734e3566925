#!/usr/bin/env bash
# Builds and runs every test: the normal build with warnings as errors, the
# browser build and its tests in headless Chromium, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a
# bounded time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
# Bullet built from its sources when they can be had, else the system's (cmake/SgBullet.cmake).
bullet=$("$root/scripts/bullet-source.sh" || true)
[ -n "$bullet" ] || echo "test.sh: Bullet's sources could not be fetched; the builds link the system's library" >&2

stage() { echo; echo "==== $*"; }

stage "build (warnings are errors)"
# Tests need neither full optimisation nor debug information, and both cost
# compile time on the two cores CI has.
cmake -S "$root" -B "$root/build-ci" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
      -DSG_WERROR=ON -DSG_BULLET_SOURCE="$bullet" >/dev/null
cmake --build "$root/build-ci" -j "$jobs"
stage "tests"
(cd "$root/build-ci" && ctest -j "$jobs" --output-on-failure --label-exclude soak)

stage "browser build and its tests (headless Chromium)"
# The page ships the assets the build above made.
SG_NATIVE_BUILD="$root/build-ci" SG_JOBS="$jobs" "$root/scripts/web-test.sh"

# Leak reports from system libraries (fontconfig and friends) are suppressed;
# the asset tools run under the sanitizers during the build too.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
stage "build with sanitizers"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DSG_WERROR=ON -DSG_SANITIZE=ON -DSG_BULLET_SOURCE="$bullet" \
      -DSG_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
stage "tests under sanitizers"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j "$jobs" --output-on-failure --label-exclude 'soak|nosan')

if [ -f "$root/fuzz/CMakeLists.txt" ] && [ -n "$(ls "$root"/fuzz/*.cpp 2>/dev/null)" ]; then
  stage "fuzz targets"
  cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DSG_BUILD_FUZZ=ON \
        -DSG_BUILD_TESTS=OFF -DSG_BUILD_BENCH=OFF -DSG_BUILD_ASSETS=OFF -DSG_BULLET_SOURCE="$bullet" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$root/build-fuzz" -j "$jobs" --target fuzz_all
  "$root/fuzz/run.sh" "$root/build-fuzz" "${SG_FUZZ_SECONDS:-30}"
fi
stage "all tests passed"

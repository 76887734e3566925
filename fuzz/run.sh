#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS seconds on a copy of its
# seed corpus; fails when any target finds a crash, a leak or a time-out.
#   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz (build the target fuzz_all)" >&2
  exit 1
fi

failed=()
for exe in "${targets[@]}"; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  name=${name#fuzz_}
  corpus=$work/$name
  mkdir -p "$corpus"
  if [ -d "$here/corpus/$name" ]; then cp -r "$here/corpus/$name/." "$corpus/"; fi
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
        -artifact_prefix="$work/$name-")
  if [ -f "$here/$name.dict" ]; then args+=(-dict="$here/$name.dict"); fi
  echo "==== fuzz_$name for ${seconds}s"
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$exe" "${args[@]}" "$corpus" > "$work/$name.log" 2>&1); then
    tail -n 60 "$work/$name.log" >&2
    for a in "$work/$name-"*; do
      echo "input that fails: $a" >&2
      head -c 2000 "$a" | od -c | head -n 40 >&2
    done
    failed+=("$name")
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$work/$name.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "every fuzz target ran clean"

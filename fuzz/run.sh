#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS seconds on a copy of its
# seed corpus (as many targets at once as there are cores); fails when any
# target finds a crash, a leak or a time-out, and shows the input.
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
targets=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] && targets+=("$exe")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz (build the target fuzz_all)" >&2
  exit 1
fi

# One target: its exit status tells whether it ran clean.
run_one() {
  local exe=$1 name corpus
  name=$(basename "$exe")
  name=${name#fuzz_}
  corpus=$work/corpus-$name
  mkdir -p "$corpus"
  if [ -d "$here/corpus/$name" ]; then cp -r "$here/corpus/$name/." "$corpus/"; fi
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
              -artifact_prefix="$work/$name-")
  if [ -f "$here/$name.dict" ]; then args+=(-dict="$here/$name.dict"); fi
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$exe" "${args[@]}" "$corpus" > "$work/$name.log" 2>&1)
}

jobs=$(nproc 2>/dev/null || echo 2)
declare -A pids=()
for exe in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  name=$(basename "$exe")
  echo "==== fuzz_${name#fuzz_} for ${seconds}s"
  run_one "$exe" &
  pids[$name]=$!
done

failed=()
for name in "${!pids[@]}"; do
  short=${name#fuzz_}
  if wait "${pids[$name]}"; then
    echo "fuzz_$short: $(grep -E 'stat::number_of_executed_units' "$work/$short.log" | awk '{print $2}') inputs, clean"
  else
    echo "---- fuzz_$short failed:" >&2
    tail -n 60 "$work/$short.log" >&2
    for a in "$work/$short-"*; do
      echo "input that fails ($a):" >&2
      head -c 2000 "$a" | od -c | head -n 40 >&2
    done
    failed+=("$short")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "every fuzz target ran clean"

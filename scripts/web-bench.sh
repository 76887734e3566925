#!/usr/bin/env bash
# The browser build's figures, in one run: the board's frame while firing
# (bench_board's BM_Firing) natively and compiled to WebAssembly under Node.js,
# on the same core, one after the other, and their ratio.
#   SG_NATIVE_BUILD  the desktop build (default build/, built with benchmarks)
#   SG_BENCH_CORE    the core both run on (default 2)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${SG_WEB_BUILD:-$root/build-web}
native=${SG_NATIVE_BUILD:-$root/build}
core=${SG_BENCH_CORE:-2}
jobs=${SG_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
"$root/scripts/web-build.sh" >/dev/null
cmake --build "$native" -j "$jobs" --target bench_board >/dev/null
cmake -S "$root" -B "$out/game" -DSG_WEB_ASSETS="$native/assets" >/dev/null
cmake --build "$out/game" -j "$jobs" --target bench_board >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
filter=BM_Firing
taskset -c "$core" "$native/bench/bench_board" --benchmark_filter=$filter --benchmark_format=json \
  >"$work/native.json" 2>/dev/null
# Node's fetch cannot read a file path: Emscripten 3.1.6 then falls back to reading the file.
taskset -c "$core" node --no-experimental-fetch "$out/game/bench/bench_board.js" --benchmark_filter=$filter \
  --benchmark_format=json >"$work/wasm.json" 2>/dev/null
node -e '
const fs = require("fs");
const read = (f) => JSON.parse(fs.readFileSync(f, "utf8")).benchmarks[0];
const n = read(process.argv[1]), w = read(process.argv[2]);
const row = (name, b) => console.log(`${name.padEnd(12)} mean ${b.real_time.toFixed(3)} ms  median ${b.median_ms.toFixed(3)} ms  p99 ${b.p99_ms.toFixed(3)} ms  physics ${b.physics_ms.toFixed(3)} ms  awake ${b.awake.toFixed(1)}`);
row("native", n);
row("wasm (node)", w);
console.log(`ratio wasm/native: mean ${(w.real_time / n.real_time).toFixed(2)}x, median ${(w.median_ms / n.median_ms).toFixed(2)}x, physics per awake body ${((w.physics_ms / w.awake) / (n.physics_ms / n.awake)).toFixed(2)}x`);
' "$work/native.json" "$work/wasm.json"

#!/usr/bin/env bash
# Runs the benchmarks in an optimised build and prints the figures the README's table holds:
# per screen build time and engine work per frame (bench_screens), cold start of bramblewick
# headless and in a window to its first frame, autoplay throughput and peak resident memory, and
# the store's writes (a board placement; writes while another program holds the lock).
#   tools/bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BW_RESOURCES="$PWD/Resources"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target bench_screens bench_store bramblewick autoplay >/dev/null

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "== per screen (build with warm caches; engine work per frame, first 10 s; draw calls)"
"$dir/bench/bench_screens" --benchmark_min_time=0.2 2>/dev/null | grep -E '^(build|frame)/'

echo "== the store (a board placement; the board's build while another program holds the lock)"
"$dir/bench/bench_store" 2>/dev/null | grep -E '^BM_'

echo "== cold start, bramblewick headless to its first frame (median of 11 runs)"
data=$(mktemp -d)
for i in $(seq 11); do
    start=$(date +%s%N)
    "$dir/bramblewick" --headless --until 0.0167 --data-dir "$data" --log warn >/dev/null 2>&1
    echo $(( ($(date +%s%N) - start) / 1000 ))
done | sort -n | sed -n 6p | awk '{printf "cold start: %.1f ms\n", $1 / 1000}'
rm -rf "$data"

echo "== cold start in a window to its first presented frame (under Xvfb when there is no display)"
tools/coldstart.sh 11 "$dir" | tail -2 || echo "no display and no Xvfb: not measured"

echo "== autoplay headless, no drawing (throughput; peak resident memory)"
levels=${BENCH_LEVELS:-8}
/usr/bin/time -f "peak resident memory: %M kB" "$dir/tools/autoplay" --levels "$levels" --seed 8 2>&1 |
    grep -E "autoplay:|peak" || true

#!/usr/bin/env bash
# Cold start of bramblewick in a window: runs it N times to its first presented frame and prints
# the median time from exec to that frame (the program's own "first frame presented after" line,
# measured from the moment this script starts it) and from exec to exit.
#   tools/coldstart.sh [RUNS] [BUILD_DIR]   (defaults: 11, build)
# Without a DISPLAY it starts a private Xvfb for the runs (when Xvfb is installed).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/xvfb.sh
runs=${1:-11}
dir=${2:-build}
bin="$dir/bramblewick"
[[ -x "$bin" ]] || { echo "coldstart: no $bin (build it first)" >&2; exit 2; }

data=$(mktemp -d)
cleanup() {
    stop_private_xvfb
    rm -rf "$data"
}
trap cleanup EXIT

private_xvfb_unless_display 1280x1024x24 || exit 2
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset SDL_VIDEODRIVER

median() { sort -n | awk '{v[NR] = $1} END {if (NR) printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# One run first to warm the file cache and create the data folder: "cold" here means a new
# process, not an empty page cache.
"$bin" --until 0.001 --log warn --data-dir "$data" >/dev/null 2>&1 || true
frames=() exits=()
for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    out=$(BW_LAUNCH_TIME=$start "$bin" --until 0.001 --log debug --data-dir "$data" 2>&1 >/dev/null || true)
    end=$EPOCHREALTIME
    line=$(grep -m1 'first frame presented after' <<<"$out" || true)
    [[ -n "$line" ]] || { echo "coldstart: no first frame reported" >&2; exit 1; }
    frames+=("$(sed -E 's/.*after ([0-9.]+) ms.*/\1/' <<<"$line")")
    exits+=("$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", (b - a) * 1000}')")
done
echo "cold start in a window ($runs runs, DISPLAY=$DISPLAY):"
echo "  exec to first presented frame: median $(printf '%s\n' "${frames[@]}" | median) ms" \
    "(min $(printf '%s\n' "${frames[@]}" | sort -n | head -1), max $(printf '%s\n' "${frames[@]}" | sort -n | tail -1))"
echo "  exec to exit:                  median $(printf '%s\n' "${exits[@]}" | median) ms"

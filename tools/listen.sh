#!/usr/bin/env bash
# What a child hears over a level: the game plays one level at real time in a window (a private
# Xvfb when there is no display) with a patient child (autoplay --listen), SDL's disk driver
# records the mix, and tools/listen.py writes mix.wav, timeline.tsv (every sound: start, end,
# file, what it says), lines.tsv (every spoken line over the music under it) and figures.md
# (the README's rows) into OUT_DIR.
# Usage: tools/listen.sh [BUILD_DIR] [OUT_DIR] (defaults: build, build/listen). Exit 1 when a
# spoken line stands less than 18 LU over the music, or the run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/xvfb.sh
dir=${1:-build}
out=${2:-$dir/listen}
seed=${LISTEN_SEED:-8}
tools/install-deps.sh test >/dev/null  # ffmpeg measures the loudness
cmake --build "$dir" --target autoplay >/dev/null
rm -rf "$out"
mkdir -p "$out"
trap stop_private_xvfb EXIT
private_xvfb_unless_display 1280x1024x24
unset SDL_VIDEODRIVER
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/disk.raw" BW_RESOURCES="$PWD/Resources" \
    "$dir/tools/autoplay" --levels 1 --seed "$seed" --listen "$out" >"$out/autoplay.log" 2>&1
python3 tools/listen.py "$out" Resources

#!/usr/bin/env bash
# Takes the pictures the desktop metadata shows in software centres, with the game's own
# screenshot verb (headless, seeded, so the same build gives the same pictures), into
# platform/linux/screenshots/. Usage: tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build}/bramblewick"
out="$root/platform/linux/screenshots"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# picture name, screen, game seconds after it opens
shots=(
    "home Main_Screen 4"
    "train Train_view 4"
    "count Count_toys 4"
    "pairs Make_Pair 4"
    "colours Correct_Color 4"
)
for shot in "${shots[@]}"; do
    read -r name screen at <<<"$shot"
    echo "$at screenshot $out/$name.png" >"$work/script.txt"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --headless --seed 3 \
        --data-dir "$work/data-$name" --start "$screen" --script "$work/script.txt" --log warn >/dev/null
    optipng -quiet -o2 -strip all "$out/$name.png" 2>/dev/null || true
done
ls -l "$out"

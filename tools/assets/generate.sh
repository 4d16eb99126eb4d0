#!/usr/bin/env bash
# Regenerates every asset of the game into Resources/ (pictures, sounds, particle effects, fonts,
# text, the window's icon) plus tools/assets/manifest.tsv, the desktop theme's icons in
# platform/linux/icons/, the Android app's launcher icons in its res/ folder and
# build/contact-sheet.png, then checks the speech
# (tools/assets/speech_check.py). Deterministic; uses all cores.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
"$root/tools/install-deps.sh" assets

res="$root/Resources"
work="$root/build/assets"
icons="$root/platform/linux/icons"
rm -rf "$res/images" "$res/atlas" "$res/sounds" "$res/particles" "$res/fonts" "$res/text.json" \
    "$res/icon.png" "$icons" "$work"
mkdir -p "$res" "$work"

python3 "$here/render_images.py" "$res" "$work/svg" > "$work/images.tsv" &
img=$!
python3 "$here/sounds.py" "$res" "$work/sound" > "$work/sounds.txt" &
snd=$!
python3 "$here/particles.py" "$res" "$work/svg" > "$work/particles.txt"
python3 "$here/text_and_fonts.py" "$res" > "$work/fonts.txt"
python3 "$here/icons.py" "$icons" "$res/icon.png" "$work/icons" \
    "$root/platform/android/app/src/main/res" > "$work/icons.txt"
wait "$img"
wait "$snd"

python3 "$here/manifest.py" "$res" "$here/manifest.tsv"
# After the manifest: it lists the names the game loads; atlas pages are found through the index.
python3 "$here/atlas.py" "$res"
python3 "$here/contact_sheet.py" "$res/images" "$root/build/contact-sheet.png"
# Every spoken file is heard as its own phrase and is as loud as the others.
python3 "$here/speech_check.py" "$res/sounds" "$work/speech-check"
du -sh "$res"

#!/usr/bin/env bash
# Checks the desktop game as a family installs it, from a finished build: `cmake --install`
# into a temporary prefix puts every file where the desktop looks for it and the installed
# program runs from another folder; the menu entry, the metadata and the manual page pass their
# validators; the Debian package holds the same files, depends on runtime libraries only, and
# lintian finds no error in it. Usage: tools/check-package.sh [BUILD_DIR]   (default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "package check: $*" >&2
    failures=$((failures + 1))
}

# The version and the application's id, as the build has them.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=org.bramblewick.Bramblewick
[ -n "$version" ] || { echo "package check: no version in $build/CMakeCache.txt" >&2; exit 1; }

# --- cmake --install -------------------------------------------------------------------------
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
    bin/bramblewick
    share/bramblewick/text.json
    share/bramblewick/icon.png
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/man/man6/bramblewick.6.gz
    share/doc/bramblewick/copyright
    share/doc/bramblewick/changelog.gz
)
for size in 48 64 128 256 512; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "cmake --install did not install $file"
done
for size in 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    # PNG header: width and height are the big-endian words at bytes 16 and 20.
    got=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
installed_assets=$(cd "$prefix/share/bramblewick" && find . -type f | wc -l)
source_assets=$(cd "$root/Resources" && find . -type f | wc -l)
[ "$installed_assets" -eq "$source_assets" ] ||
    fail "$installed_assets of the $source_assets asset files installed"

# The installed program runs from any folder and uses the installed assets.
(
    cd "$work"
    out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/bin/bramblewick" --headless \
        --until 1 --data-dir "$work/data" --log info 2>&1 >/dev/null) ||
        { echo "package check: the installed program did not run: $out" >&2; exit 1; }
    grep -q "the game's assets: $prefix/bin/../share/bramblewick/" <<<"$out" ||
        { echo "package check: the installed program did not use its own assets: $out" >&2; exit 1; }
    [ "$("$prefix/bin/bramblewick" --version)" = "bramblewick $version" ] ||
        { echo "package check: --version is not $version" >&2; exit 1; }
) || failures=$((failures + 1))

# --- validators ------------------------------------------------------------------------------
# (Its one hint, that Game and Education are both main categories, is what the entry means.)
if ! out=$(desktop-file-validate "$prefix/share/applications/$app_id.desktop" 2>&1); then
    echo "$out" >&2
    fail "desktop-file-validate refuses the menu entry"
fi
grep -qx 'Categories=Game;Education;KidsGame;' "$prefix/share/applications/$app_id.desktop" ||
    fail "the menu entry's categories are not Game;Education;KidsGame;"
if ! out=$(appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1); then
    echo "$out" >&2
    fail "appstreamcli refuses the metadata"
fi
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metadata's release is not $version"
grep -q '<content_rating type="oars-1.1"' "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metadata has no content rating"
for shot in $(sed -n 's|.*<image[^>]*>.*/screenshots/\([^<]*\)</image>.*|\1|p' \
    "$prefix/share/metainfo/$app_id.metainfo.xml"); do
    [ -s "$root/platform/linux/screenshots/$shot" ] || fail "no screenshot $shot in platform/linux/screenshots"
done
if ! out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$prefix/share/man/man6/bramblewick.6.gz" 2>&1 >/dev/null) || [ -n "$out" ]; then
    echo "$out" >&2
    fail "man finds faults in the manual page"
fi

# --- the Debian package ----------------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/bramblewick_"$version"_*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
    fail "cpack made no bramblewick_${version}_*.deb"
else
    [ "$(dpkg-deb -f "$deb" Package)" = bramblewick ] || fail "the package is not named bramblewick"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0; do
        grep -q "\b$lib\b" <<<"$depends" || fail "the package does not depend on $lib: $depends"
    done
    # The game decodes its pictures itself.
    ! grep -q 'libsdl2-image' <<<"$depends" || fail "the package depends on SDL2_image: $depends"
    ! grep -q -- '-dev\b' <<<"$depends" || fail "the package depends on a -dev package: $depends"
    # The package holds what cmake --install installs, under /usr.
    diff <(cd "$prefix" && find . -type f | sed 's|^\./|./usr/|' | sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort) >"$work/contents.diff" ||
        { cat "$work/contents.diff" >&2; fail "the package's files differ from the installed ones"; }
    # lintian warns about the title font: an OpenType font under the .ttf name the game loads.
    if ! lintian --fail-on error --suppress-tags opentype-font-wrong-filename "$deb" >"$work/lintian.log" 2>&1; then
        cat "$work/lintian.log" >&2
        fail "lintian finds errors in the package"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "package check: $failures failed"
    exit 1
fi
echo "package check: $(basename "$deb") installs, validates and passes lintian"

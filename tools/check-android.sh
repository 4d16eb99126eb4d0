#!/usr/bin/env bash
# The Android build check: configures and builds the Android app's native CMake project
# (platform/android/app/src/main/cpp/CMakeLists.txt, the file Gradle runs, with its targets and
# options) with this machine's clang, from the sources of SDL2, SDL2_mixer, SDL2_ttf, FreeType,
# pugixml, rapidjson and SQLite that Debian's archive serves as source packages (Debian 12's
# versions, not the pins of third-party.txt), and with CMake's library and include searches
# confined to those sources and a small sysroot, as the NDK's toolchain confines them: the C
# library, the C++ library, zlib and jni.h, nothing else of this machine. It shows that
#   - the configure passes (SDL2_mixer and SDL2_ttf find the one SDL2),
#   - libbramblewick.so compiles and links with -Wl,--no-undefined,
#   - it needs the shared SDL2 and no other SDL library,
#   - it exports SDL_main, JNI_OnLoad and the host activity's native gateShown,
#   - and no second copy of SDL is inside it.
# The fetched sources, the sysroot and the build are kept in build/android-check, so a second
# run only builds what changed. Usage: tools/check-android.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work="$root/${1:-build}/android-check"
jobs=${BW_JOBS:-$(nproc)}
mkdir -p "$work"

fail() {
    echo "android check: $*" >&2
    exit 1
}

# --- The sources, from Debian's archive ------------------------------------------------------
# A private apt folder with deb-src for this step only: the machine's own apt setup is left as
# it is. The archive is the one the machine installs from.
packages=(libsdl2 libsdl2-mixer libsdl2-ttf freetype pugixml rapidjson sqlite3)
apt_dir="$work/apt"
sources="$work/sources"
# The Debian archive the machine installs from (its first one that is not the security
# archive), else deb.debian.org.
archive() {
    local uri=""
    if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
        uri=$(awk '$1 == "URIs:" && $2 !~ /security/ {print $2; exit}' \
            /etc/apt/sources.list.d/*.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" && $0 !~ /security/ {
            for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) {print $i; exit} }' /etc/apt/sources.list)
    fi
    echo "${uri:-http://deb.debian.org/debian}"
}

fetch_sources() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$sources"
    local suite
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "$(archive) $suite main" >"$apt_dir/sources.list"
    local apt=(apt-get -q -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$apt_dir/lists"
        -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
    "${apt[@]}" update >"$apt_dir/update.log" 2>&1 ||
        fail "apt-get update of the source index failed (see $apt_dir/update.log)"
    (cd "$sources" && "${apt[@]}" source "${packages[@]}" >"$apt_dir/source.log" 2>&1) ||
        fail "apt-get source failed (see $apt_dir/source.log)"
}

# The folder apt-get source unpacked a package into ("libsdl2-2.26.5+dfsg").
unpacked() {
    local dir
    dir=$(find "$sources" -maxdepth 1 -type d -name "$1-[0-9]*" | sort | tail -n 1)
    [ -n "$dir" ] || fail "no unpacked source of $1 in $sources"
    echo "$dir"
}

if [ ! -f "$sources/.fetched" ]; then
    echo "android check: fetching Debian's sources of ${packages[*]}"
    rm -rf "$sources"
    fetch_sources
    touch "$sources/.fetched"
fi
sdl2=$(unpacked libsdl2)
sdl2_mixer=$(unpacked libsdl2-mixer)
sdl2_ttf=$(unpacked libsdl2-ttf)
freetype=$(unpacked freetype)
pugixml=$(unpacked pugixml)
rapidjson=$(unpacked rapidjson)
sqlite_tree=$(unpacked sqlite3)

# SDL2_ttf's own FreeType is a folder of its source (a git submodule upstream; Debian's source
# leaves it out): Debian's FreeType goes there.
if [ ! -e "$sdl2_ttf/external/freetype/CMakeLists.txt" ]; then
    mkdir -p "$sdl2_ttf/external"
    ln -sfn "$freetype" "$sdl2_ttf/external/freetype"
fi

# SQLite's release is the amalgamation (sqlite3.c and sqlite3.h), which Debian's source makes
# from its tree as the release does (SQLite's own tclsh script).
sqlite="$sources/sqlite-amalgamation"
if [ ! -f "$sqlite/sqlite3.c" ]; then
    echo "android check: making SQLite's amalgamation from Debian's source"
    rm -rf "$sqlite.build"
    mkdir -p "$sqlite.build"
    (cd "$sqlite.build" && "$sqlite_tree/configure" --disable-tcl >configure.log 2>&1 &&
        make sqlite3.c >make.log 2>&1) || fail "SQLite's amalgamation was not made (see $sqlite.build)"
    mkdir -p "$sqlite"
    cp "$sqlite.build/sqlite3.c" "$sqlite.build/sqlite3.h" "$sqlite/"
fi

# --- The sysroot -----------------------------------------------------------------------------
# What the NDK's sysroot gives its compiler, from this machine's packages: the C library, the
# kernel's headers, the C++ library, zlib; and the JDK's jni.h as the NDK has its own. Every
# file is a link to the installed one; nothing else of /usr is seen (no SDL, SQLite, pugixml or
# rapidjson of the machine), so a library found anywhere but in the fetched sources fails.
sysroot="$work/sysroot"
sysroot_packages=(libc6 libc6-dev linux-libc-dev libgcc-s1 libgcc-12-dev libstdc++6
    libstdc++-12-dev zlib1g zlib1g-dev)
if [ ! -f "$sysroot/.made" ]; then
    rm -rf "$sysroot"
    mkdir -p "$sysroot/usr/include"
    listed=$(dpkg-query -L "${sysroot_packages[@]}") ||
        fail "the sysroot's packages are not all installed: ${sysroot_packages[*]}"
    sort -u <<<"$listed" | while read -r path; do
        if [ -f "$path" ] && [ ! -d "$path" ]; then
            mkdir -p "$sysroot$(dirname "$path")"
            ln -sf "$(readlink -f "$path")" "$sysroot$path"
        fi
    done
    jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
    [ -f "$jdk/include/jni.h" ] || fail "no jni.h in the JDK ($jdk)"
    ln -sf "$jdk/include/jni.h" "$jdk/include/linux/jni_md.h" "$sysroot/usr/include/"
    # Debian 12 keeps /lib in /usr/lib: the linker scripts name both.
    [ -e "$sysroot/lib64" ] || ln -s usr/lib64 "$sysroot/lib64" 2>/dev/null || true
    touch "$sysroot/.made"
fi

# --- Configure and build ---------------------------------------------------------------------
build="$work/build"
project="$root/platform/android/app/src/main/cpp"
# A build folder made for another copy or place of the project is started afresh.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$project" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
configure_args=(
    -S "$project" -B "$build"
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/android-check/toolchain.cmake"
    -DBW_CHECK_SYSROOT="$sysroot"
    # Unoptimised: the check is about what compiles and links, and it stays quick on 2 cores.
    -DCMAKE_BUILD_TYPE=
    -DFETCHCONTENT_FULLY_DISCONNECTED=ON
    -DFETCHCONTENT_SOURCE_DIR_SDL2="$sdl2"
    -DFETCHCONTENT_SOURCE_DIR_SDL2_MIXER="$sdl2_mixer"
    -DFETCHCONTENT_SOURCE_DIR_SDL2_TTF="$sdl2_ttf"
    -DFETCHCONTENT_SOURCE_DIR_PUGIXML="$pugixml"
    -DFETCHCONTENT_SOURCE_DIR_RAPIDJSON="$rapidjson"
    -DFETCHCONTENT_SOURCE_DIR_SQLITE3="$sqlite"
    # Debian's release of SQLite is the pinned one (3.40.1); a later Debian update would differ.
    # Off the device SDL is built with only what the game uses (the phone's SDL has its own
    # Android drivers): no joystick, haptic, sensor or power code, no desktop video or sound
    # back ends (none is in the sysroot anyway): its dummy drivers.
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
    -DSDL_VULKAN=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_X11=OFF -DSDL_WAYLAND=OFF
    -DSDL_KMSDRM=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_DISKAUDIO=OFF
)
echo "android check: configuring platform/android (Debian's SDL $(basename "$sdl2"))"
if ! cmake "${configure_args[@]}" >"$work/configure.log" 2>&1; then
    # The first lines that say what went wrong (read whole, so that nothing stops the pipe).
    report=$(grep -E "Error|error|Could NOT|not found" -A3 "$work/configure.log" || true)
    head -n 40 <<<"$report" >&2
    fail "configure failed (the whole output: $work/configure.log)"
fi
echo "android check: building libbramblewick.so"
if ! cmake --build "$build" -j "$jobs" --target bramblewick >"$work/build.log" 2>&1; then
    report=$(grep -E "error|undefined reference" "$work/build.log" || true)
    head -n 40 <<<"$report" >&2
    fail "build failed (the whole output: $work/build.log)"
fi

# --- What the library must be ----------------------------------------------------------------
library="$build/libbramblewick.so"
[ -f "$library" ] || fail "no $library"
needed=$(readelf -d "$library" | sed -nE 's/.*\(NEEDED\).*\[(.*)\].*/\1/p')
sdl_needed=$(grep -E '^libSDL2' <<<"$needed" || true)
[ "$(wc -l <<<"$sdl_needed")" -eq 1 ] && grep -qE '^libSDL2(-2\.0)?\.so' <<<"$sdl_needed" ||
    fail "libbramblewick.so must need the shared SDL2 and no other SDL library; it needs: $(echo $needed)"
exported=$(nm -D --defined-only "$library" | awk '{print $3}')
for entry in SDL_main JNI_OnLoad Java_org_bramblewick_game_AppActivity_gateShown; do
    grep -qx "$entry" <<<"$exported" || fail "libbramblewick.so does not export $entry"
done
# A copy of SDL inside would define SDL's functions itself (its API as global symbols, or the
# _REAL ones behind SDL's dynamic API) instead of taking them from libSDL2. A file's own static
# helper with an SDL_ name is no copy of SDL.
defined=$(nm --defined-only "$library")
own_sdl=$(awk '(($2 ~ /^[A-Z]$/ && $3 ~ /^SDL_/ && $3 != "SDL_main") || $3 ~ /^SDL_.*_REAL$/) &&
    n++ < 5 {print $3}' <<<"$defined")
[ -z "$own_sdl" ] || fail "libbramblewick.so holds a copy of SDL: it defines $(echo $own_sdl)"
imported=$(nm -D --undefined-only "$library" | awk '{print $2}')
grep -qx SDL_Init <<<"$imported" || fail "libbramblewick.so does not take SDL_Init from the shared SDL2"
echo "android check: libbramblewick.so links with nothing unresolved, needs only the shared" \
    "SDL2 of the SDL family, exports SDL_main, JNI_OnLoad and gateShown, and holds no copy of SDL"

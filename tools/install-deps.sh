#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
# Quiet and quick when everything is already there; else it says how many it installs and how
# far it is. Usage: tools/install-deps.sh [build|test|assets]
#   build: what building and playing need; test: that and what the test command's checks need.
set -euo pipefail

build_packages=(
    cmake g++ make pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libsqlite3-dev libpugixml-dev rapidjson-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    openjdk-17-jdk-headless
    clang libclang-rt-14-dev
    # tools/lint.sh: formatting and clang-tidy (the test command runs it after the builds)
    clang-format clang-tidy git
    # the Debian package and its checks (tools/check-package.sh)
    dpkg-dev lintian desktop-file-utils appstream man-db
    # the window tests: a private X server with a window manager (tests/e2e/test_window_xvfb.cpp)
    xvfb openbox libx11-dev
)
# The test command's checks beyond the build: the speech check (tools/assets/speech_check.py,
# the test assets_speech) hears every spoken file with the offline recogniser.
test_packages=(
    python3 pocketsphinx pocketsphinx-en-us ffmpeg
    # the Android build check (tools/check-android.sh): Debian's sources through apt-get source,
    # SQLite's amalgamation made with its tclsh script, the library read with readelf and nm
    tcl xz-utils debian-archive-keyring binutils
)
# Only needed to regenerate Resources/ (tools/assets).
asset_packages=(
    python3 librsvg2-bin espeak-ng sox libsox-fmt-mp3 lame imagemagick
    fonts-noto-core fonts-noto-cjk fonts-dejavu-core
    festival festvox-us-slt-hts fonts-comic-neue optipng
    pocketsphinx pocketsphinx-en-us ffmpeg
)

case "${1:-build}" in
    build) wanted=("${build_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
    assets) wanted=("${asset_packages[@]}") ;;
    *) echo "usage: $0 [build|test|assets]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

source "$(dirname "$0")/progress.sh"
phase_start "installing ${#missing[@]} packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
status=$(mktemp)
trap 'rm -f "$log" "$status"' EXIT

apt_progress() {   # apt's own status lines: downloading, then unpacking and setting up
    tail -n 1 "$status" | awk -F: '
        $1 == "dlstatus" { printf "downloading %d%%\n", $3 }
        $1 == "pmstatus" { printf "unpacking and setting up %d%%\n", $3 }'
}
if ! run_logged "$log" apt_progress $sudo apt-get update -q ||
    ! run_logged "$log" apt_progress $sudo apt-get install -y -q --no-install-recommends \
        -o APT::Status-Fd=3 "${missing[@]}" 3>"$status"; then
    tail -n 40 "$log"
    echo "installing the packages failed"
    exit 1
fi
phase_end

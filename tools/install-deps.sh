#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
# Quiet and quick when everything is already there. Usage: tools/install-deps.sh [build|assets]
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
    assets) wanted=("${asset_packages[@]}") ;;
    *) echo "usage: $0 [build|assets]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

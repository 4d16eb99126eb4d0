#!/usr/bin/env bash
# Installs what is missing, builds everything twice (optimised, and with the address and
# undefined-behaviour sanitizers) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

build() {   # build DIR [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" -- --no-print-directory 2>&1 | grep -vE '^\[ *[0-9]+%\]' || true
    [ "${PIPESTATUS[0]}" -eq 0 ]
}

build build
build build-asan -DBW_SANITIZE=ON -DBW_BUILD_BENCH=OFF

echo "== tests (optimised build)"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 -LE sanitizer-only
echo "== tests (sanitizer build)"
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 900 -LE release-only

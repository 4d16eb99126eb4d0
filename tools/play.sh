#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Extra arguments go to
# the bramblewick program (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target bramblewick >/dev/null
exec build/bramblewick --resources Resources "$@"

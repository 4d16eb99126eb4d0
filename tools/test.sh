#!/usr/bin/env bash
# Installs what is missing, builds everything twice (optimised, and with the address and
# undefined-behaviour sanitizers), runs every test in both builds, and runs the libFuzzer
# targets for a bounded number of inputs in a clang build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

build() {   # build DIR "targets..." [cmake options...]; the build log is shown only on failure
    local dir=$1 targets=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    if ! cmake --build "$dir" -j "$jobs" ${targets:+--target $targets} >"$dir/build.log" 2>&1; then
        grep -vE '^\[ *[0-9]+%\]' "$dir/build.log" | tail -n 200
        echo "build failed in $dir"
        return 1
    fi
}

build build ""
build build-asan "" -DBW_SANITIZE=ON -DBW_BUILD_BENCH=OFF

echo "== tests (optimised build)"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 -LE sanitizer-only
echo "== tests (sanitizer build)"
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 900 -LE release-only

# The coverage-guided fuzzers need clang's libFuzzer; the corpus replays above run everywhere.
if command -v clang++ >/dev/null 2>&1; then
    fuzzers="fuzz_plist fuzz_text fuzz_script fuzz_store"
    build build-fuzz "$fuzzers" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DBW_BUILD_BENCH=OFF
    echo "== bounded libFuzzer runs (clang build)"
    ctest --test-dir build-fuzz -j "$jobs" --output-on-failure --timeout 600 -R '^fuzz_.*_short$'
fi

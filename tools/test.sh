#!/usr/bin/env bash
# Installs what is missing, builds everything twice (optimised with GCC, and with clang's address
# and undefined-behaviour sanitizers, which also builds the libFuzzer targets), runs every test in
# both builds, checks the install and the Debian package (tools/check-package.sh), and runs each
# fuzzer for a bounded number of inputs in the sanitizer build. After the builds it checks the
# formatting and runs clang-tidy (tools/lint.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

build() {   # build DIR "targets..." [cmake options...]; the build log is shown only on failure
    local dir=$1 targets=$2
    shift 2
    # Warnings are errors here: every build of the test command is warning-free (GCC and clang).
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_WERROR=ON "$@" >/dev/null
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    if ! cmake --build "$dir" -j "$jobs" ${targets:+--target $targets} >"$dir/build.log" 2>&1; then
        grep -vE '^\[ *[0-9]+%\]' "$dir/build.log" | tail -n 200
        echo "build failed in $dir"
        return 1
    fi
}

build build ""
# clang's undefined-behaviour checks reach further than GCC's (an offset added to a null pointer,
# for one), and its libFuzzer targets share the sanitizer build instead of a third one. A
# sanitizer folder configured with another compiler is started afresh.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt; then
    rm -rf build-asan
fi
build build-asan "" -DBW_SANITIZE=ON -DBW_BUILD_BENCH=OFF -DBW_BUILD_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

echo "== lint (formatting and clang-tidy, from the optimised build's compile database)"
tools/lint.sh build

echo "== tests (optimised build)"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 -LE sanitizer-only
echo "== install and Debian package (optimised build)"
tools/check-package.sh build
echo "== tests and bounded libFuzzer runs (clang sanitizer build)"
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 900 -LE release-only

#!/usr/bin/env bash
# Installs what is missing, builds everything twice (optimised with GCC, and with clang's address
# and undefined-behaviour sanitizers, which also builds the libFuzzer targets), runs every test in
# both builds, checks the install and the Debian package (tools/check-package.sh), and runs each
# fuzzer for a bounded number of inputs in the sanitizer build. After the builds it checks the
# formatting and runs clang-tidy (tools/lint.sh).
#
# Every phase prints a line when it starts and its elapsed time when it ends; the builds and the
# test runs show how far they are while they run, and their full output is in the build folder
# (configure.log, build.log, ctest.log), shown on failure. A test that was skipped or did not run
# fails the command, unless it is in allowed_skips below with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/progress.sh
started=$SECONDS
tools/install-deps.sh test

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Tests that may be skipped or not run without failing the test command: "name|why", one a line.
allowed_skips=(
)

build() {   # build DIR "targets..." [cmake options...]; the build log is shown only on failure
    local dir=$1 targets=$2
    shift 2
    mkdir -p "$dir"
    # Warnings are errors here: every build of the test command is warning-free (GCC and clang).
    # The host bridge's JVM tests are required: a missing JDK fails the configure, saying why.
    if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_WERROR=ON \
        -DBW_REQUIRE_JVM_TESTS=ON "$@" >"$dir/configure.log"; then
        echo "configure failed in $dir (its output: $dir/configure.log)"
        return 1
    fi
    # shellcheck disable=SC2086
    if ! run_logged "$dir/build.log" cmake_build_progress \
        cmake --build "$dir" -j "$jobs" ${targets:+--target $targets}; then
        grep -vE '^\[ *[0-9]+%\]' "$dir/build.log" | tail -n 200
        echo "build failed in $dir"
        return 1
    fi
}

ctest_progress() {   # how many tests have finished, from ctest's log
    grep -oE '^ *[0-9]+/[0-9]+ Test' "$1" | tail -n 1 | sed -E 's/ *([0-9]+\/[0-9]+) Test/\1 tests/'
}

# run_tests DIR [ctest options...]: runs the tests of a build; prints the failures' output and
# ctest's closing lines (not each passing test); fails when a test was skipped or not run.
run_tests() {
    local dir=$1 rc=0
    shift
    run_logged "$dir/ctest.log" ctest_progress ctest --test-dir "$dir" -j "$jobs" \
        --output-on-failure --output-junit "$PWD/$dir/ctest-junit.xml" "$@" || rc=$?
    grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^ +Start +[0-9]+: ' \
        "$dir/ctest.log" | sed -E 's/ \.{8,} / ... /'
    [ "$rc" -eq 0 ] || return "$rc"
    nothing_skipped "$dir/ctest-junit.xml"
}

# Every test of a ctest JUnit report that did not run to an end (skipped, disabled, not run) and
# is not allowed to: "name<TAB>status<TAB>why", one a line.
unrun_tests() {
    awk '
        function attr(line, key,   v) {
            if (!match(line, key "=\"[^\"]*\"")) return ""
            v = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
            gsub(/&quot;/, "\"", v); gsub(/&apos;/, "'\''", v); gsub(/&lt;/, "<", v)
            gsub(/&gt;/, ">", v); gsub(/&amp;/, "\\&", v)
            return v
        }
        function flush() { if (name != "") print name "\t" status "\t" why; name = "" }
        /<testcase / {
            flush()
            status = attr($0, "status")
            if (status != "run" && status != "fail") { name = attr($0, "name"); why = status }
        }
        /<skipped / && name != "" { why = attr($0, "message") }
        /<system-out>/ && name != "" {   # the first line the test printed, often its reason
            said = $0; sub(/.*<system-out>/, "", said); sub(/<\/system-out>.*/, "", said)
            if (said != "" && said != why) why = why "; " said
        }
        END { flush() }' "$1"
}

nothing_skipped() {   # JUNIT
    local name status why entry allowed bad=0
    while IFS=$'\t' read -r name status why; do
        allowed=""
        for entry in "${allowed_skips[@]}"; do
            [ "${entry%%|*}" = "$name" ] && allowed=${entry#*|}
        done
        if [ -n "$allowed" ]; then
            echo "   skipped, as allowed: $name ($allowed)"
        else
            echo "NOT RUN: $name ($status: $why)"
            bad=1
        fi
    done < <(unrun_tests "$1")
    if [ "$bad" -ne 0 ]; then
        echo "a test was skipped or did not run (its output: $(dirname "$1")/Testing/Temporary/LastTest.log);"
        echo "install what it needs, or add it to allowed_skips in tools/test.sh with the reason"
        return 1
    fi
}

phase_start "building optimised (GCC, build/)"
build build ""
phase_end

# clang's undefined-behaviour checks reach further than GCC's (an offset added to a null pointer,
# for one), and its libFuzzer targets share the sanitizer build instead of a third one. A
# sanitizer folder configured with another compiler is started afresh.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt; then
    rm -rf build-asan
fi
phase_start "building with sanitizers (clang ASan and UBSan, build-asan/)"
build build-asan "" -DBW_SANITIZE=ON -DBW_BUILD_BENCH=OFF -DBW_BUILD_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
phase_end

phase_start "lint (formatting and clang-tidy, from the optimised build's compile database)"
tools/lint.sh build
phase_end

phase_start "tests (optimised build)"
run_tests build --timeout 600 -LE sanitizer-only
phase_end

phase_start "install and Debian package (optimised build)"
tools/check-package.sh build
phase_end

phase_start "Android build check (platform/android from Debian's sources, build/android-check/)"
tools/check-android.sh build
phase_end

phase_start "tests and bounded libFuzzer runs (clang sanitizer build)"
run_tests build-asan --timeout 900 -LE release-only
phase_end

echo "== all passed in $(progress_clock $((SECONDS - started)))"

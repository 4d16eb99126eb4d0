#!/usr/bin/env bash
# Checks the form of the C++ code:
#   1. formatting: every C++ file of engine, Classes, platform, tools, tests and bench against
#      .clang-format (clang-format --dry-run -Werror: a file that would change fails);
#   2. clang-tidy over engine/ and Classes/ with the checks of .clang-tidy (warnings are errors),
#      from the compile database of a configured build.
# Both run on every core. Usage: tools/lint.sh [BUILD_DIR] (default: build, configured by CMake,
# which writes compile_commands.json).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)

cpp_files() {   # NUL-separated: the tracked files in a checkout, else every file there
    local folders=(engine Classes platform tools tests bench)
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        local patterns=()
        for f in "${folders[@]}"; do patterns+=("$f/*.cpp" "$f/*.h"); done
        git ls-files -z -- "${patterns[@]}"
    else
        find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0
    fi
}

echo "== formatting (clang-format)"
if ! cpp_files | xargs -0 -n 16 -P "$jobs" clang-format --dry-run -Werror; then
    echo "formatting differs from .clang-format: run clang-format -i on the files above"
    exit 1
fi

echo "== clang-tidy (engine, Classes)"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "no $build/compile_commands.json: configure the build first (cmake -S . -B $build)"
    exit 1
fi
# The game's and the engine's own sources; the headers they include are checked with them.
if ! run-clang-tidy -quiet -p "$build" -j "$jobs" "$PWD/(engine|Classes)/.*\.cpp\$" \
        >"$build/clang-tidy.log" 2>&1; then
    grep -E '(warning|error|note): ' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found the faults above (full output in $build/clang-tidy.log)"
    exit 1
fi
echo "lint: formatting and clang-tidy clean"

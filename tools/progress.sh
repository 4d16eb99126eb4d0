# Sourced by the tools whose long steps keep their output in a log (the test command, the package
# installer): a line when a phase starts and one with its elapsed time when it ends, and while a
# logged command runs, how far it is. On a terminal the progress is one line rewritten every
# second; elsewhere (CI, a pipe) a new line every BW_PROGRESS_SECONDS seconds (10 by default)
# when something changed.

progress_clock() {   # 83 -> 1m23s
    local s=$1
    if [ "$s" -ge 60 ]; then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

phase_start() {   # phase_start "building optimised": prints the phase and starts its clock
    phase_name=$1
    phase_started=$SECONDS
    echo "== $phase_name"
}

phase_end() {   # the phase's elapsed time, on a line of its own
    echo "   done in $(progress_clock $((SECONDS - phase_started)))"
}

# run_logged LOG PROBE COMMAND...: runs COMMAND with its output in LOG and returns its status.
# PROBE is a function that prints how far the command is from LOG ("42%"), or nothing.
run_logged() {
    local log=$1 probe=$2
    shift 2
    "$@" >"$log" 2>&1 &
    local pid=$! started=$SECONDS every=${BW_PROGRESS_SECONDS:-10} shown="" last=$SECONDS now
    local tty=0
    [ -t 1 ] && tty=1
    # An interrupted test command stops the logged command with it.
    trap 'kill "$pid" 2>/dev/null; exit 130' INT TERM
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        now=$("$probe" "$log" 2>/dev/null || true)
        if [ "$tty" = 1 ]; then
            printf '\r   %s (%s)   ' "${now:-...}" "$(progress_clock $((SECONDS - started)))"
        elif [ -n "$now" ] && [ "$now" != "$shown" ] && [ $((SECONDS - last)) -ge "$every" ]; then
            echo "   $now ($(progress_clock $((SECONDS - started))))"
            shown=$now
            last=$SECONDS
        fi
    done
    [ "$tty" = 1 ] && printf '\r\033[K'
    trap - INT TERM
    local rc=0
    wait "$pid" || rc=$?
    return "$rc"
}

cmake_build_progress() {   # the last percentage a CMake build printed
    grep -oE '^\[ *[0-9]+%\]' "$1" | tail -n 1 | tr -d '[] '
}

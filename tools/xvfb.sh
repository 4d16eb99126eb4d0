# Sourced by the tools that measure in a window: start_private_xvfb [WxHxDEPTH] starts an Xvfb of
# its own (1280x1024x24 unless told) on the first free display number from :90, exports DISPLAY,
# sets xvfb_pid (for the caller to kill on exit) and waits until it takes clients. Returns 1 when
# no number is free.
start_private_xvfb() {
    local n screen=${1:-1280x1024x24}
    for n in $(seq 90 120); do
        [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        break
    done
    [[ -n "${xvfb_pid:-}" ]] || return 1
    for _ in $(seq 100); do
        [[ -e "/tmp/.X11-unix/X${DISPLAY#:}" ]] && break
        sleep 0.05
    done
}

# shellcheck shell=bash
# Sourced by the tools that measure in a window.
#   private_xvfb_unless_display [WxHxDEPTH]: where no DISPLAY is set, starts an Xvfb of its own
#     (1280x1024x24 unless told), exports DISPLAY once it takes clients and sets xvfb_pid. Xvfb
#     picks a free display number itself and says which (-displayfd), as the window tests' own
#     Xvfb does, so two tools starting at once never take the same number. Returns 1, saying why
#     on standard error, when there is no Xvfb or it did not start.
#   stop_private_xvfb: stops the Xvfb started here, if any (for the caller's EXIT trap).
xvfb_pid=

private_xvfb_unless_display() {
    [[ -z "${DISPLAY:-}" ]] || return 0
    if ! command -v Xvfb >/dev/null; then
        echo "no DISPLAY, and no Xvfb to start one (apt-get install xvfb)" >&2
        return 1
    fi
    local screen=${1:-1280x1024x24} folder number=
    folder=$(mktemp -d)
    mkfifo "$folder/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    # The number comes once the server takes clients; nothing comes if it fails to start.
    read -r -t 10 number <"$folder/display" || true
    rm -rf "$folder"
    if [[ ! "$number" =~ ^[0-9]+$ ]]; then
        echo "Xvfb did not start" >&2
        stop_private_xvfb
        return 1
    fi
    export DISPLAY=":$number"
}

stop_private_xvfb() {
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    xvfb_pid=
}

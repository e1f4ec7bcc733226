#!/usr/bin/env bash
# Runs a command on a private X display: Xvfb on a display number it picks itself, with the
# openbox window manager, both stopped when the command ends, also when it fails or is
# interrupted. The command's exit code is returned.
#   bash scripts/with-display.sh COMMAND [ARG...]
set -euo pipefail

if (($# == 0)); then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-display.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
    [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb chooses a free display number and writes it to the given descriptor once it accepts
# connections, so there is neither a race for a number nor a sleep.
mkfifo "$workdir/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$workdir/displayfd" \
    >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 30 number <"$workdir/displayfd"; then
    echo "Xvfb did not start:" >&2
    cat "$workdir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it has claimed the screen.
for ((i = 0; i < 300; ++i)); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        echo "openbox did not start:" >&2
        cat "$workdir/openbox.log" >&2
        exit 1
    fi
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "openbox did not claim the screen within 30 s" >&2
    exit 1
fi

echo "X display $DISPLAY (Xvfb $xvfb_pid, openbox $wm_pid)" >&2
set +e
"$@"
status=$?
set -e
exit "$status"

#!/usr/bin/env bash
# Installs what is missing, builds, seeds a demo data root under build/demo-home and starts the shell:
# in a device-sized Xephyr window when $DISPLAY is set, else on a private Xvfb, writing a screenshot to
# build/screenshot.png.
#   ./scripts/run.sh [--size WxH]        (240x320 by default; 480x640 is the other theme size)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$KYR_ROOT"

size=240x320
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size=${2:?--size needs WxH}; shift 2 ;;
        --size=*) size=${1#--size=}; shift ;;
        -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "--size takes WxH, for example 480x640" >&2; exit 2; }

kyr_ensure_packages
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

bin="$KYR_ROOT/build/default/bin"
export KYR_HOME="$KYR_ROOT/build/demo-home"
"$bin/kyr" seed
echo "Demo data root: $KYR_HOME"

if [ ! -x "$bin/KYR" ]; then
    echo "The data root is seeded; the desktop program is not built yet, so there is nothing to start."
    exit 0
fi

screenshot="$KYR_ROOT/build/screenshot.png"
if [ -n "${DISPLAY:-}" ]; then
    n=$(kyr_free_display)
    Xephyr ":$n" -screen "$size" -title "KYR $size" -no-host-grab -nolisten tcp >/dev/null 2>&1 &
    xephyr=$!
    trap 'kill "$xephyr" 2>/dev/null || true' EXIT
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    echo "KYR runs in the Xephyr window; close the window to end it."
    DISPLAY=":$n" dbus-run-session -- "$bin/KYR" || true
    exit 0
fi

trap kyr_stop_xvfb EXIT
kyr_start_xvfb "$size"
export QT_QPA_PLATFORM=xcb
dbus-run-session -- bash -c '
    "$1/KYR" &
    shell=$!
    sleep 4
    "$1/kyr-screenshot" "$2"
    status=$?
    "$1/kyr" post KYRTop 16 >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do kill -0 "$shell" 2>/dev/null || break; sleep 0.1; done
    kill "$shell" 2>/dev/null || true
    wait "$shell" 2>/dev/null || true
    exit $status
' run-shell "$bin" "$screenshot"
echo "Screenshot: $screenshot"

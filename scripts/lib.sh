# Shared by scripts/run.sh and scripts/test.sh. Sourced, not run.

KYR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages of scripts/packages.txt that are missing (as root), or prints the one
# apt-get line to run and fails (as another user).
kyr_ensure_packages() {
    local wanted missing=()
    wanted=$(grep -v -E '^\s*(#|$)' "$KYR_ROOT/scripts/packages.txt")
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Run this once, then start again:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# Prints a free X display number.
kyr_free_display() {
    local n
    for n in $(seq 90 199); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

# kyr_start_xvfb WxH: starts a private Xvfb, exports DISPLAY and KYR_XVFB_PID. The caller ends it with
# kyr_stop_xvfb (by its pid).
kyr_start_xvfb() {
    local size=${1:-240x320} n
    n=$(kyr_free_display) || { echo "no free X display" >&2; return 1; }
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    KYR_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        kill -0 "$KYR_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start on :$n" >&2
    return 1
}

kyr_stop_xvfb() {
    if [ -n "${KYR_XVFB_PID:-}" ]; then
        kill "$KYR_XVFB_PID" 2>/dev/null || true
        wait "$KYR_XVFB_PID" 2>/dev/null || true
        KYR_XVFB_PID=
    fi
}

# kyr_check_session BIN_DIR: starts kyr-session of BIN_DIR (an installed tree's bin folder) without a window
# manager on the current display and a private bus, checks that the desktop answers with the data root in
# KYR_HOME, ends the desktop and checks that the session ends with it.
kyr_check_session() {
    PATH="$1:$PATH" dbus-run-session -- bash -c '
        kyr-session --no-wm &
        session=$!
        for _ in $(seq 1 150); do kyr exists KYRTop && break; sleep 0.1; done
        fail() { echo "FAIL: $*" >&2; kill "$session" 2>/dev/null; exit 1; }
        kyr exists KYRTop || fail "the installed desktop did not start"
        [ "$(kyr text KYRTop 40007)" = "$KYR_HOME/" ] || fail "the desktop uses another data root"
        kyr post KYRTop 16
        for _ in $(seq 1 100); do kill -0 "$session" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$session" 2>/dev/null && fail "the session did not end with the desktop"
        wait "$session"
    '
}

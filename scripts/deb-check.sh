#!/usr/bin/env bash
# deb-check.sh PACKAGE.deb: as root, installs the package with apt, starts the installed session on a private
# Xvfb with a temporary data root, removes the package and every package its installation pulled in, and
# checks that the machine is as it was. Refuses to run where kyr is already installed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
deb=$(readlink -f "$1")
[ "$(id -u)" -eq 0 ] || { echo "deb-check: needs root" >&2; exit 2; }
if dpkg-query -W -f='${Status}' kyr 2>/dev/null | grep -q 'ok installed'; then
    echo "deb-check: kyr is installed on this machine already; not touching it" >&2
    exit 2
fi

work=$(mktemp -d)
installed_before="$work/before"
dpkg-query -W -f='${Package}\n' | sort >"$installed_before"
cleanup() {
    kyr_stop_xvfb
    export DEBIAN_FRONTEND=noninteractive
    apt-get purge -y -qq kyr >/dev/null 2>&1 || true
    local added
    added=$(dpkg-query -W -f='${Package}\n' | sort | comm -13 "$installed_before" -)
    if [ -n "$added" ]; then
        # shellcheck disable=SC2086
        apt-get purge -y -qq $added >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$deb" </dev/null
[ -x /usr/bin/kyr ] && [ -x /usr/bin/kyr-session ] || { echo "FAIL: the package installed no kyr command" >&2; exit 1; }
programs=$(dirname "$(readlink -f /usr/bin/kyr)")
"$KYR_ROOT/scripts/check-run-paths.sh" "$programs" || { echo "FAIL: run paths of the installed programs" >&2; exit 1; }

export KYR_HOME="$work/home" KYR_DEVICE=fake QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
unset KYR_PROGRAM_DIR
kyr_start_xvfb 240x320
kyr_check_session /usr/bin
kyr_stop_xvfb

apt-get purge -y -qq kyr </dev/null
for path in /usr/bin/kyr /usr/bin/kyr-session /usr/share/xsessions/kyr.desktop; do
    [ ! -e "$path" ] || { echo "FAIL: $path is left after removing the package" >&2; exit 1; }
done
[ -z "$(find /usr/lib /usr/share -maxdepth 3 -name kyr -path '*kyr' 2>/dev/null | grep -v "^$KYR_ROOT")" ] ||
    { echo "FAIL: kyr folders are left after removing the package" >&2; exit 1; }
echo "PASS: the package installs, runs and removes cleanly"

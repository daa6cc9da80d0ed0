#!/usr/bin/env bash
# install_tree.sh BUILD_DIR SOURCE_DIR: installs the build into a temporary DESTDIR under the prefix /usr,
# checks the tree, then seeds a data root and starts the installed session on a private Xvfb and ends it.
set -euo pipefail
build=$1
source=$2
. "$source/scripts/lib.sh"

work=$(mktemp -d)
trap 'kyr_stop_xvfb; [ -n "${session:-}" ] && kill "$session" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Install with the prefix the package uses; the library folder follows GNUInstallDirs for that prefix.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; }
root="$work/root/usr"
programs=$(dirname "$(find "$root/lib" -name KYR -type f | head -1)")
[ -n "$programs" ] && [ -d "$programs" ] || fail "no program folder with KYR under $root/lib"
echo "program folder: ${programs#"$work/root"}"

for program in KYR kyr-desktop taskbar KYRLauncher Package Unpackage beacon EventEditor Volume Tweakbox Run KYRHelp \
               blackout reset lightsout kyr; do
    [ -x "$programs/$program" ] || fail "program $program is not installed"
done
for tool in kyr-screenshot kyr-icon-sheet kyr-bench-desktop; do
    [ ! -e "$programs/$tool" ] || fail "developer tool $tool is installed"
done
for lib in libKYRLib.so libkyr.so libpim.so; do
    [ -e "$programs/$lib" ] || fail "$lib (the name programs load) is missing"
done
# No run path names the build tree, the current folder or anything outside the installed program folder.
"$source/scripts/check-run-paths.sh" "$root" || fail "run paths of the installed files"
soname=$(readelf -d "$programs/libKYRLib.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libKYRLib.so.0 ] || fail "libKYRLib's SONAME is '$soname'"
soname=$(readelf -d "$programs/libkyr.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libkyr.so.0 ] || fail "libkyr's SONAME is '$soname'"

[ -L "$programs/data" ] || fail "the program folder's data is not a link"
[ -f "$programs/data/Language/English.txt" ] || [ -n "$(ls -A "$programs/data/")" ] || fail "the data link is dangling"
[ "$(readlink -f "$root/bin/kyr")" = "$(readlink -f "$programs/kyr")" ] || fail "bin/kyr does not lead to the program folder"
case "$(readlink "$root/bin/kyr")" in /*) fail "bin/kyr is an absolute link" ;; esac
[ -x "$root/bin/kyr-session" ] || fail "kyr-session is missing"
grep -q '^Exec=kyr-session$' "$root/share/xsessions/kyr.desktop" || fail "no session entry"
[ -f "$root/share/man/man1/kyr.1" ] || fail "no man page"
[ -f "$root/include/kyr/KYRLib.h" ] && [ -f "$root/include/kyr/kyr_filebrowser.h" ] || fail "headers missing"
pc=$(find "$root/lib" -name kyr.pc | head -1)
[ -n "$pc" ] || fail "no pkg-config file"
grep -q -- '-lKYRLib' "$pc" || fail "kyr.pc does not link KYRLib"
[ -f "$root/share/doc/kyr/desktop-protocol.md" ] || fail "documentation missing"
# Nothing under the program folder may be writable by others.
[ -z "$(find "$programs/" "$root/share/kyr" -perm -o+w ! -type l)" ] || fail "world-writable files installed"

# The installed programs run from there: seed a data root, start the session, end it.
export KYR_HOME="$work/home"
unset KYR_PROGRAM_DIR
"$root/bin/kyr" seed || fail "the installed kyr could not seed the data root"
[ -d "$KYR_HOME/User" ] || fail "seeding wrote no User folder"
"$root/bin/kyr" data-root | grep -q "^$KYR_HOME/\?$" || fail "kyr data-root"

kyr_start_xvfb 240x320
export QT_QPA_PLATFORM=xcb
kyr_check_session "$root/bin" || fail "the installed session"
echo "PASS: installed tree"

#!/usr/bin/env bash
# run_paths.sh BUILD_DIR SOURCE_DIR C_COMPILER: first shows that scripts/check-run-paths.sh rejects the run
# paths that make the loader search the current folder or the build machine's folders (or that name a folder
# the file needs nothing from) on small programs linked here, then checks every ELF file of the build tree.
set -euo pipefail
build=$1
source=$2
cc=$3
check="$source/scripts/check-run-paths.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/tests-bin"
echo 'int own(void) { return 0; }' >"$work/own.c"
echo 'int own(void); int main(void) { return own(); }' >"$work/caller.c"
echo 'int main(void) { return 0; }' >"$work/plain.c"
"$cc" -shared -fPIC -o "$work/bin/libown.so" "$work/own.c"

# source | run path ("-" for none) | expected verdict
while IFS='|' read -r program run_path verdict; do
    rm -f "$work/tests-bin/program"
    flags=()
    [ "$run_path" = - ] || flags=("-Wl,-rpath,$run_path")
    [ "$program" = caller ] && flags+=("-L$work/bin" -lown)
    "$cc" -o "$work/tests-bin/program" "$work/$program.c" "${flags[@]}"
    if "$check" "$work/tests-bin" >"$work/out" 2>&1; then got=pass; else got=fail; fi
    [ "$got" = "$verdict" ] || { cat "$work/out"; fail "$program with run path '$run_path': $got, expected $verdict"; }
done <<'CASES'
caller|$ORIGIN/../bin|pass
plain|-|pass
caller|$ORIGIN/../bin:|fail
caller|:$ORIGIN/../bin|fail
caller|$ORIGIN/../bin::$ORIGIN/../bin|fail
caller|/usr/lib:$ORIGIN/../bin|fail
caller|-|fail
caller|$ORIGIN|fail
plain|$ORIGIN|fail
CASES
# The absolute folder of the library, as CMake puts it in a build run path by default.
"$cc" -o "$work/tests-bin/program" "$work/caller.c" -L"$work/bin" -lown -Wl,-rpath,"$work/bin"
"$check" "$work/tests-bin" >/dev/null 2>&1 && fail "an absolute build folder in a run path passed"

"$check" "$build"
echo "PASS: run paths"

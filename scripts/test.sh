#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, checks the
# formatting, and runs every test under a private Xvfb and a private session bus, then a short run of each
# fuzz target. Exits non-zero on any failure.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$KYR_ROOT"

kyr_ensure_packages

echo "== Formatting"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
if [ -n "$files" ]; then
    # shellcheck disable=SC2086
    clang-format --dry-run -Werror $files
fi

echo "== Build (sanitizers)"
cmake --preset test >/dev/null
cmake --build --preset test -j 2

echo "== Tests"
trap kyr_stop_xvfb EXIT
kyr_start_xvfb 480x640
export KYR_DEVICE=fake
dbus-run-session -- ctest --preset test -j 2 </dev/null
kyr_stop_xvfb

echo "== Default themes (kyr check-theme)"
for theme in data/Themes/*/; do
    build/test/bin/kyr check-theme "$theme"
done

# The Debian package made from the install rules installs, runs and removes cleanly. It changes the
# machine's package set for a moment, so it runs only as root in CI (or when asked for).
if [ "$(id -u)" -eq 0 ] && { [ "${CI:-}" = true ] || [ "${KYR_TEST_DEB:-}" = 1 ]; }; then
    echo "== Package"
    rm -rf build/test/package
    cpack --config build/test/CPackConfig.cmake -B build/test/package -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >/dev/null
    ./scripts/deb-check.sh build/test/package/kyr_*.deb
fi

echo "== Fuzzing (bounded)"
if ls tests/fuzz/fuzz_*.cpp >/dev/null 2>&1; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j 2
    for fuzzer in build/fuzz/fuzz-bin/fuzz_*; do
        name=$(basename "$fuzzer")
        corpus="build/fuzz/corpus/$name"
        mkdir -p "$corpus"
        seeds=()
        [ -d "tests/fuzz/corpus/$name" ] && seeds=("tests/fuzz/corpus/$name")
        echo "-- $name"
        "$fuzzer" -max_total_time="${KYR_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
            "$corpus" "${seeds[@]}" 2>"build/fuzz/$name.log" || { tail -40 "build/fuzz/$name.log"; exit 1; }
    done
fi
echo "All tests passed."

#!/usr/bin/env bash
# check-run-paths.sh FOLDER...: checks the run paths of every ELF program and library under the folders (a
# build tree or an installed program folder; CMake's own scratch folders are skipped). A run path may only
# name folders relative to the file ($ORIGIN, $ORIGIN/...), may have no empty element (the loader reads one
# as the current folder), and each of its folders must hold a library the file needs; every library the
# file needs that the system does not provide must be found through it. Prints each fault; exits 1 on any.
set -uo pipefail

faults=0
fault() {
    echo "run path: $1: $2" >&2
    faults=$((faults + 1))
}

# The libraries the system's loader finds by itself (its cache and default folders).
declare -A system_library=()
while read -r library; do
    system_library[$library]=1
done < <(ldconfig -p 2>/dev/null | sed -n 's/^\t\([^ ]*\) .*/\1/p')

# The folder a run path element names for FILE_FOLDER, or nothing when it is not relative to the file.
# shellcheck disable=SC2016 # "$ORIGIN" is the loader's word, matched literally
resolve() {
    case "$2" in
    '$ORIGIN' | '${ORIGIN}') echo "$1" ;;
    '$ORIGIN/'* | '${ORIGIN}/'*) echo "$1/${2#*/}" ;;
    esac
}

check_file() {
    local file=$1 folder dynamic run_path="" has_run_path=0 entry resolved found library
    local -a needed=() entries=() folders=()
    folder=$(dirname "$file")
    dynamic=$(readelf -d "$file" 2>/dev/null)
    while IFS= read -r line; do
        case "$line" in
        *'(NEEDED)'*'['*) library=${line#*[}; needed+=("${library%]}") ;;
        *'(RUNPATH)'*'['*) run_path=${line#*[}; run_path=${run_path%]}; has_run_path=1 ;;
        *'(RPATH)'*) fault "$file" "has an old-style RPATH entry: ${line#*: }" ;;
        esac
    done <<<"$dynamic"
    if [ "$has_run_path" = 1 ]; then
        # A trailing ':' ends the last element, so "a:" reads as "a" and an empty one.
        IFS=: read -r -a entries <<<"$run_path:"
    fi
    for entry in "${entries[@]}"; do
        if [ -z "$entry" ]; then
            fault "$file" "empty element in '$run_path' (searches the current folder)"
            continue
        fi
        resolved=$(resolve "$folder" "$entry")
        if [ -z "$resolved" ]; then
            fault "$file" "'$entry' is not relative to the file's folder"
            continue
        fi
        folders+=("$resolved")
        found=0
        for library in "${needed[@]}"; do
            [ -e "$resolved/$library" ] && found=1 && break
        done
        [ "$found" = 1 ] || fault "$file" "'$entry' holds none of the libraries it needs"
    done
    for library in "${needed[@]}"; do
        [ -n "${system_library[$library]:-}" ] && continue
        found=0
        for resolved in "${folders[@]}"; do
            [ -e "$resolved/$library" ] && found=1 && break
        done
        [ "$found" = 1 ] || fault "$file" "needs $library, which neither the system nor its run path provides"
    done
}

[ $# -gt 0 ] || { echo "usage: check-run-paths.sh FOLDER..." >&2; exit 2; }
checked=0
while IFS= read -r -d '' file; do
    IFS= read -r -n 4 magic <"$file" 2>/dev/null
    [ "$magic" = $'\177ELF' ] || continue
    check_file "$file"
    checked=$((checked + 1))
done < <(find "$@" -name CMakeFiles -prune -o -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)

if [ "$faults" -gt 0 ]; then
    echo "run path: $faults fault(s) in $checked ELF files" >&2
    exit 1
fi
echo "run path: $checked ELF files checked"

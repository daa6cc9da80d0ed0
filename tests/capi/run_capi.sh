#!/usr/bin/env bash
# Runs the C caller (capi_caller.c) against the library: without a desktop, without a display, without the
# fakes' widgets, and against the desktop program KYR started on an empty data root (which it seeds on its
# first start). Usage: run_capi.sh CALLER PROGRAM_FOLDER SOURCE_FOLDER
set -euo pipefail
caller=$1
programs=$2
. "$3/scripts/lib.sh"

scratch=$(mktemp -d)
desktop_pid=
cleanup() {
    if [ -n "$desktop_pid" ]; then
        kill "$desktop_pid" 2>/dev/null || true
        wait "$desktop_pid" 2>/dev/null || true
    fi
    kyr_stop_xvfb
    rm -rf "$scratch"
}
trap cleanup EXIT

export KYR_DEVICE=fake
export KYR_HOME="$scratch/home"
export CAPI_WORK="$scratch/files"
mkdir -p "$KYR_HOME"

echo "-- no desktop, no display: pictures stay whole"
env -u DISPLAY timeout 60 "$caller" alone 600x300

echo "-- no desktop, a 240x320 display: pictures are reduced to it"
kyr_start_xvfb 240x320
timeout 60 "$caller" alone 240x120

echo "-- the real device without widgets: nothing waits for a person or aborts"
env -u KYR_DEVICE timeout 60 "$caller" nowidgets

echo "-- the desktop on an empty data root"
rm -rf "$KYR_HOME" && mkdir -p "$KYR_HOME"
QT_QPA_PLATFORM=offscreen KYR_SCREEN=240x320 "$programs/KYR" SWITCH &
desktop_pid=$!
timeout 90 "$caller" wait
timeout 60 "$caller" desktop "$KYR_HOME/"

dbus-send --session --type=method_call --dest=org.kyr.KYRTop / org.kyr.Window.Post uint32:16 int64:0 int64:0
status=0
wait "$desktop_pid" || status=$?
desktop_pid=
[ "$status" -eq 0 ] || { echo "KYR ended with status $status" >&2; exit 1; }

echo "-- no desktop again: the questions answer 0 at once"
timeout 60 "$caller" alone 240x120

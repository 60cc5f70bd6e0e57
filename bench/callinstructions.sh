#!/usr/bin/env bash
# The call benchmark in instructions, which the machine's load does not change: one run of
# `bench_window --call` under callgrind, collecting only the measured turns, and the window's
# instructions against bare Qt's. Needs valgrind; the run takes as long as without it.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*bareMeasured*' \
    --toggle-collect='*windowMeasured*' --callgrind-out-file="$out/call.out" \
    "$build/bench/bench_window" --call >"$out/call.log" 2>&1
callgrind_annotate --inclusive=yes "$out/call.out" | awk '
    /::bareMeasured\(int\) \[/ { gsub(",", "", $1); bare = $1 }
    /::windowMeasured\(int\) \[/ { gsub(",", "", $1); window = $1 }
    END {
        if (!bare || !window) { print "no measured turns found"; exit 1 }
        printf "instructions in the measured turns (callgrind)\n"
        printf "  bare Qt, same visible work %12.2f M\n", bare / 1e6
        printf "  main window in a call      %12.2f M  %.2fx  (goal <= 1.1x)\n", window / 1e6, window / bare
    }'

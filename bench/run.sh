#!/usr/bin/env bash
# Runs every benchmark of bench/ built in the given build directory (default: build).
# Figures are ratios against a baseline measured in the same run; quote medians.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for bench in bench_tariff bench_store bench_calllist bench_startup bench_window bench_codepage bench_overview bench_planner; do
    if [ -x "$build/bench/$bench" ]; then
        echo "== $bench"
        "$build/bench/$bench"
    fi
done
if [ -x "$build/bench/bench_overview" ]; then
    echo "== bench_overview --large 100 (the longest stall with a call list of 100 MB)"
    "$build/bench/bench_overview" --large 100
fi
if [ -x "$build/bench/bench_store" ]; then
    echo "== bench_store --notebook (the notebook's bytes, 100 MB)"
    "$build/bench/bench_store" --notebook
fi
if [ -x "$build/bench/bench_window" ]; then
    echo "== bench_window --call (five rounds of turns with bare Qt)"
    "$build/bench/bench_window" --call
    echo "== bench_window --autosave"
    "$build/bench/bench_window" --autosave
    echo "== bench_window --files (call end, month total, month close)"
    "$build/bench/bench_window" --files
    echo "== bench_window --notebook (call start and end, 100 MB notebook)"
    "$build/bench/bench_window" --notebook
    echo "== bench_window --exit (10 and 100 MB)"
    "$build/bench/bench_window" --exit
fi
if [ -x "$build/src/app/wendrak" ]; then
    echo "== tools/exitbench.py (the program's end by SIGTERM, 100 MB notebook)"
    python3 "$(dirname "${BASH_SOURCE[0]}")/../tools/exitbench.py" "$build/src/app/wendrak" 100 5
fi

#!/usr/bin/env bash
# Builds the data-file reader's fuzz target with clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs it for a bounded time.
#   bash scripts/fuzz.sh              # about a minute
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh
# Inputs that crash are written to build-fuzz/ as crash-*; the seeds in fuzz/corpus/ stay as they
# are, the inputs found on the way go to build-fuzz/corpus/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

mkdir -p "$build/corpus"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/fuzz_reader" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$root/fuzz/corpus"

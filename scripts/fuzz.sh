#!/usr/bin/env bash
# Builds the fuzz target of the data files' reading path with clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs it.
#   bash scripts/fuzz.sh                    # about a minute
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh
#   FUZZ_RUNS=1000000 bash scripts/fuzz.sh  # a number of executions instead of a time
#   FUZZ_JOBS=12 FUZZ_RUNS=1000000 ...      # shared out over parallel processes
# Inputs that crash are written to build-fuzz/ as crash-*. The inputs found on the way go to
# build-fuzz/corpus/; those that reach code the kept corpus does not are merged into fuzz/corpus/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"

# A build directory of the earlier stand-alone fuzz project is configured anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWENDRAK_FUZZ=ON -DWENDRAK_WERROR=ON -DBUILD_TESTING=OFF
cmake --build "$build" --target fuzz_reader -j "$(nproc)"

mkdir -p "$build/corpus"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Every input is written to real files and saved; on a tmpfs that costs no disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
jobs="${FUZZ_JOBS:-1}"
if [ -n "${FUZZ_RUNS:-}" ]; then
    limit=(-runs="$(((FUZZ_RUNS + jobs - 1) / jobs))")
else
    limit=(-max_total_time="$seconds")
fi
parallel=()
if [ "$jobs" -gt 1 ]; then
    # Each job logs to fuzz-<n>.log in the current directory.
    parallel=(-jobs="$jobs" -workers="$jobs")
    cd "$build"
fi
"$build/fuzz/fuzz_reader" "${limit[@]}" "${parallel[@]}" -max_len=1048576 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" \
    "$root/fuzz/corpus"
"$build/fuzz/fuzz_reader" -merge=1 -max_len=1048576 -rss_limit_mb=4096 "$root/fuzz/corpus" "$build/corpus"

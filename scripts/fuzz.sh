#!/usr/bin/env bash
# Builds the fuzz targets of the store with clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs them one after another:
#   fuzz_reader   the four data files            corpus fuzz/corpus/
#   fuzz_csv      anrufe.csv and monate.csv      corpus fuzz/corpus-csv/
#   fuzz_archive  the Archive on failing writes  corpus fuzz/corpus-archive/
#
#   bash scripts/fuzz.sh                        # about a minute each
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh
#   FUZZ_RUNS=1000000 bash scripts/fuzz.sh      # a number of executions instead of a time
#   FUZZ_JOBS=6 FUZZ_RUNS=1000000 ...           # shared out over parallel processes
#   FUZZ_TARGETS="fuzz_csv" bash scripts/fuzz.sh
#   FUZZ_TIMEOUT=10 ...                         # seconds an input may take; 60 unless set, as a
#                                               # shared machine stalls now and then
#   FUZZ_COVERAGE=1 bash scripts/fuzz.sh        # no fuzzing: line coverage of src/store by the
#                                               # kept corpora, built in build-fuzz-cov/
# Inputs that crash are written to build-fuzz/ as crash-*. The inputs found on the way go to
# build-fuzz/found/<target>/; afterwards the kept corpus is merged anew from itself and them,
# keeping the fewest inputs that reach all they reach. Inputs named regression-* once showed a
# fault of the store; the merge keeps them whatever they reach.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
targets=(${FUZZ_TARGETS:-fuzz_reader fuzz_csv fuzz_archive})

corpus_of() {
    case "$1" in
    fuzz_reader) echo "$root/fuzz/corpus" ;;
    *) echo "$root/fuzz/corpus-${1#fuzz_}" ;;
    esac
}
max_len_of() {
    case "$1" in
    fuzz_reader) echo 1048576 ;;
    *) echo 65536 ;;
    esac
}

configure() {
    local build="$1"
    shift
    # A build directory of the earlier stand-alone fuzz project is configured anew.
    if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
    cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DWENDRAK_FUZZ=ON -DWENDRAK_WERROR=ON -DBUILD_TESTING=OFF "$@"
    cmake --build "$build" --target "${targets[@]}" -j "${FUZZ_BUILD_JOBS:-8}"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Every input is written to real files and saved; on a tmpfs that costs no disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

if [ -n "${FUZZ_COVERAGE:-}" ]; then
    build="$root/build-fuzz-cov"
    configure "$build" -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
        -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate"
    rm -rf "$build/profiles"
    mkdir -p "$build/profiles"
    objects=()
    for target in "${targets[@]}"; do
        # -runs=0: each input of the corpus once, nothing new.
        LLVM_PROFILE_FILE="$build/profiles/$target-%p.profraw" "$build/fuzz/$target" -runs=0 \
            -max_len="$(max_len_of "$target")" -rss_limit_mb=4096 "$(corpus_of "$target")" \
            2> "$build/$target.log" || { tail -20 "$build/$target.log"; exit 1; }
        objects+=(-object "$build/fuzz/$target")
    done
    llvm-profdata merge -sparse "$build"/profiles/*.profraw -o "$build/store.profdata"
    sources=("$root"/src/store/*.cpp)
    # The targets' own functions are named alike in each binary; only src/store is reported.
    llvm-cov-14 report "${objects[@]:1}" -instr-profile="$build/store.profdata" "${sources[@]}" \
        2> /dev/null
    echo
    echo "Functions of src/store not reached:"
    llvm-cov-14 report -show-functions "${objects[@]:1}" -instr-profile="$build/store.profdata" \
        "${sources[@]}" 2> /dev/null |
        awk '/^File / { file = $2; sub(/.*\//, "", file); sub(/\x27:$/, "", file) }
             $4 == "0.00%" && $1 != "TOTAL" { name = $1; sub(/^[^:]*:/, "", name); print file, name }' |
        while read -r file name; do echo "  $file: $(c++filt "$name")"; done
    llvm-cov-14 show "${objects[@]:1}" -instr-profile="$build/store.profdata" -format=html \
        -output-dir="$build/html" "${sources[@]}" 2> /dev/null
    echo "Lines by file: $build/html/index.html"
    exit 0
fi

build="$root/build-fuzz"
configure "$build"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-1}"
if [ -n "${FUZZ_RUNS:-}" ]; then
    limit=(-runs="$(((FUZZ_RUNS + jobs - 1) / jobs))")
else
    limit=(-max_total_time="$seconds")
fi
for target in "${targets[@]}"; do
    kept="$(corpus_of "$target")"
    found="$build/found/$target"
    mkdir -p "$kept" "$found" "$build/logs/$target"
    parallel=()
    if [ "$jobs" -gt 1 ]; then
        # Each job logs to build-fuzz/logs/<target>/fuzz-<n>.log.
        parallel=(-jobs="$jobs" -workers="$jobs")
    fi
    echo "== $target"
    (cd "$build/logs/$target" &&
        "$build/fuzz/$target" "${limit[@]}" "${parallel[@]}" -max_len="$(max_len_of "$target")" \
            -timeout="${FUZZ_TIMEOUT:-60}" -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/" \
            "$found" "$kept")
    if [ "$jobs" -gt 1 ]; then
        # The jobs say what they found only in their logs.
        if grep -l -E "^(==[0-9]+==ERROR|SUMMARY: )" "$build/logs/$target"/fuzz-*.log; then
            echo "$target: a job found a fault, see the logs above" >&2
            exit 1
        fi
        grep -h -E "^Done [0-9]+ runs" "$build/logs/$target"/fuzz-*.log |
            awk -v t="$target" '{ runs += $2 } END { print t ": " runs " runs, no finding" }'
    fi
    merged="$build/merged/$target"
    rm -rf "$merged"
    mkdir -p "$merged"
    find "$kept" -maxdepth 1 -name 'regression-*' -exec cp {} "$merged" \;
    "$build/fuzz/$target" -merge=1 -max_len="$(max_len_of "$target")" -rss_limit_mb=4096 \
        "$merged" "$kept" "$found" 2> "$build/logs/$target/merge.log"
    rm -rf "$kept"
    mv "$merged" "$kept"
    echo "$target: $(ls "$kept" | wc -l) inputs kept in ${kept#"$root"/}"
done

#!/usr/bin/env bash
# The tests once more under the sanitizers, each kind in a build directory of its own:
#   asan  AddressSanitizer and UndefinedBehaviorSanitizer, leaks included, in build-asan/: every
#         test but Orca's and the package builds (the plain pass of `make test` runs those)
#   tsan  ThreadSanitizer, in build-tsan/: the tests of the archive's thread and of what it writes
#         with (a window test or a forked child brings Qt's own threads, which are not built for
#         ThreadSanitizer and so report what is not there)
#
#   bash scripts/sanitize.sh             # both
#   bash scripts/sanitize.sh tsan        # one
#   JOBS=4 bash scripts/sanitize.sh
# Any report stops the test it came from, so the test fails with the report in its output.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs=${JOBS:-$(nproc)}
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(asan tsan)
suppressions="$root/tests/sanitizers"

# Orca takes minutes on its own and the package builds make a build of their own without the
# sanitizers: both are left to the plain pass.
plain_only='orca|package|autopkgtest|lintian'
# What runs the archive's thread, and what it writes with.
archive_tests='^(tst_archive|tst_savepath|tst_datafiles|tst_calllist|tst_monthhistory)$'

configure() { # <build dir> <flags>
    cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWENDRAK_WERROR=ON \
        "-DCMAKE_CXX_FLAGS=$2 -fno-omit-frame-pointer" >/dev/null
}

for kind in "${kinds[@]}"; do
    case "$kind" in
    asan)
        build="$root/build-asan"
        configure "$build" "-fsanitize=address,undefined -fno-sanitize-recover=undefined"
        cmake --build "$build" -j "$jobs"
        (cd "$build" &&
            ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1" \
            LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
            UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
            QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -E "$plain_only")
        ;;
    tsan)
        build="$root/build-tsan"
        configure "$build" "-fsanitize=thread"
        targets=$(echo "$archive_tests" | tr -d '^()$' | tr '|' ' ')
        # shellcheck disable=SC2086 # one target each
        cmake --build "$build" -j "$jobs" --target $targets
        (cd "$build" &&
            TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp" \
            QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -R "$archive_tests")
        ;;
    *)
        echo "sanitize.sh: no such kind: $kind (asan, tsan)" >&2
        exit 2
        ;;
    esac
done

#!/usr/bin/env bash
# The built program against copies of itself, headless: whatever an earlier version or a crash
# left at the old lock's path, a start takes the data directory and holds it with flock(), which
# flock(1) sees; a second start is answered; the lock goes with the process, even with SIGKILL.
# Then two starts at once, again and again: one runs, the other reaches it and ends with 0.
#
#   check_instances.sh <path to the wendrak binary>
set -euo pipefail

binary=${1:?usage: check_instances.sh <wendrak binary>}
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }
command -v flock >/dev/null || { echo "FAIL: flock(1) is missing (util-linux)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    chmod -R u+rwx "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; tail -n 5 "$log" >&2; }
    done
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"

export QT_QPA_PLATFORM=offscreen
use_private_directories

# flock(1) on the data directory, as a copy of the program would take it.
locked() { ! flock -n -E 99 "$data" true 2>/dev/null; }
alive() { kill -0 "$1" 2>/dev/null; }
ended() { ! alive "$1"; }

# What is left at the old lock's path, each in a fresh directory.
leftover() {
    rm -rf "$data"
    mkdir -p "$data"
    case "$1" in
    host) printf '4242\nwendrak\nalter-rechner\n' >"$data/wendrak.lock" ;;
    mode000) printf '4242\nwendrak\n%s\n' "$(hostname)" >"$data/wendrak.lock"
        chmod 000 "$data/wendrak.lock" ;;
    directory) mkdir -p "$data/wendrak.lock/inside"; chmod 000 "$data/wendrak.lock" ;;
    esac
}

for kind in host mode000 directory; do
    leftover "$kind"
    before=$(ls -la --time-style=+%s "$data/wendrak.lock" | sed 's/^\([^ ]*\) *[0-9]* /\1 /')
    "$binary" >"$work/first.log" 2>&1 &
    first=$!
    pids+=("$first")
    poll 20 locked || fail "with a left-over lock ($kind) the program did not take the data directory"
    alive "$first" || fail "with a left-over lock ($kind) the program ended"

    second_status=0
    timeout 10 "$binary" >"$work/second.log" 2>&1 || second_status=$?
    [ "$second_status" -eq 0 ] || fail "a second start beside the first ($kind) ended with $second_status"
    alive "$first" || fail "the first copy ($kind) ended with the second"

    # Killed, it leaves no lock behind.
    kill -KILL "$first"
    wait "$first" 2>/dev/null || true
    locked && fail "after SIGKILL the data directory ($kind) is still locked"
    after=$(ls -la --time-style=+%s "$data/wendrak.lock" | sed 's/^\([^ ]*\) *[0-9]* /\1 /')
    [ "$after" = "$before" ] || fail "the left-over lock ($kind) was changed: $after"

    # And the next start runs.
    "$binary" >"$work/first.log" 2>&1 &
    first=$!
    pids+=("$first")
    poll 20 locked || fail "after SIGKILL ($kind) the next start did not take the data directory"
    kill -TERM "$first"
    poll 15 ended "$first" || fail "the program ($kind) did not end on SIGTERM"
    status=0
    wait "$first" || status=$?
    [ "$status" -eq 0 ] || fail "the program ($kind) ended on SIGTERM with $status"
done

# Two starts at once. The one that loses the lock keeps trying to reach the winner while that is
# still starting; the timeout catches a loser that shows "WENDRAK läuft bereits." instead.
rounds=20
for round in $(seq "$rounds"); do
    rm -rf "$data"
    timeout 20 "$binary" >"$work/a.log" 2>&1 &
    a=$!
    timeout 20 "$binary" >"$work/b.log" 2>&1 &
    b=$!
    pids+=("$a" "$b")
    one_ended() { ended "$a" || ended "$b"; }
    poll 15 one_ended || fail "round $round: neither of two starts at once ended: the second did not reach the first"
    if ended "$a"; then loser=$a winner=$b; else loser=$b winner=$a; fi
    status=0
    wait "$loser" || status=$?
    [ "$status" -eq 0 ] || fail "round $round: the second of two starts at once ended with $status, not 0"
    alive "$winner" || fail "round $round: both of two starts at once ended"
    locked || fail "round $round: the copy that runs holds no lock"
    kill -TERM "$winner"
    poll 15 ended "$winner" || fail "round $round: the copy that runs did not end on SIGTERM"
    status=0
    wait "$winner" || status=$?
    [ "$status" -eq 0 ] || fail "round $round: the copy that ran ended on SIGTERM with $status"
done

echo "PASS: left-over lock files block no start, the lock goes with SIGKILL, and $rounds double starts ran one copy each"

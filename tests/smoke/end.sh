#!/usr/bin/env bash
# The built program's end in a real X server, on data it found: Ctrl+Q, then SIGTERM, each ends
# with status 0 and leaves the four files holding what was there (the notebook, found in the
# unquoted form of earlier versions, rewritten in the program's own). A start right after each
# end runs on the same data and answers a further copy on the instance socket.
#
#   end.sh <path to the wendrak binary>
set -euo pipefail

binary=${1:?usage: end.sh <wendrak binary>}
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
require_tools Xvfb xdotool

work=$(mktemp -d)
xvfb_pid=
app_pid=

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb || fail "Xvfb did not start within 10 s"
export QT_QPA_PLATFORM=xcb
use_private_directories
mkdir -p "$data"

# Two phone-book entries, this month's charges and a notebook with a code-page character and a
# quote: any file not kept as it was differs from these bytes.
month=$(date +%-m)
printf '1\r\n"%s"\r\n0.36\r\n' "$month" >"$data/teldat.xxl"
printf '"Kai"\r\n"M\xfcller"\r\n' >"$data/telbucha.txt"
printf '"0301234"\r\n"089 555"\r\n' >"$data/telbuchb.txt"
printf 'Notizbuch\r\nAnruf bei M\xfcller, "dringend"\r\n' >"$data/notizen.txt"
# The notebook in the program's form, after the given number of starts: each adds a line break.
expected_notes() {
    printf '"Notizbuch\r\nAnruf bei M\xfcller, ""dringend""'
    for ((i = 0; i < $1; i++)); do printf '\r\n'; done
    printf '"\r\n'
}
for file in teldat.xxl telbucha.txt telbuchb.txt; do
    od -An -tx1 "$data/$file" >"$work/$file.expected"
done

ended() { ! kill -0 "$app_pid" 2>/dev/null; }

start() {
    "$binary" >"$work/wendrak.log" 2>&1 &
    app_pid=$!
    window=
    poll 20 find_window || fail "$1: no visible window \"Wendrak\" within 20 s"
    # The first clock tick, 250 ms after start-up, opens the charge month.
    sleep 0.5
}

# Waits for the end and checks its status and the four files after the given number of starts.
check_end() {
    poll 15 ended || fail "$1: the program did not end within 15 s"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "$1: the program ended with status $status"
    [ "$(od -An -tx1 "$data/notizen.txt")" = "$(expected_notes "$2" | od -An -tx1)" ] ||
        fail "$1: notizen.txt is $(cat -A "$data/notizen.txt")"
    for file in teldat.xxl telbucha.txt telbuchb.txt; do
        [ "$(od -An -tx1 "$data/$file")" = "$(cat "$work/$file.expected")" ] ||
            fail "$1: $file is $(cat -A "$data/$file")"
    done
    [ -z "$(find "$data" -name '*.neu*')" ] || fail "$1: temporaries are left: $(ls -A "$data")"
}

# A further copy finds the one that runs on the socket, brings it forward and ends with 0.
check_socket() {
    local status=0
    timeout 10 "$binary" >"$work/further.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "$1: a further copy ended with status $status: $(cat "$work/further.log")"
    kill -0 "$app_pid" 2>/dev/null || fail "$1: the running copy ended with the further one"
}

start "first start"
inode=$(stat -c %i "$data/notizen.txt")
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+q
check_end "Ctrl+Q" 1
[ "$(stat -c %i "$data/notizen.txt")" != "$inode" ] || fail "Ctrl+Q did not write the notebook"

start "the start after Ctrl+Q"
check_socket "after Ctrl+Q"
kill -TERM "$app_pid"
check_end "SIGTERM" 2

start "the start after SIGTERM"
check_socket "after SIGTERM"
kill -TERM "$app_pid"
check_end "the last SIGTERM" 3
echo "PASS"

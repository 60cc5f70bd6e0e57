#!/usr/bin/env bash
# The X server dies during a call: Qt says "The X11 connection broke" and ends the process with
# exit(1), which runs no destructor on the stack. What the window holds at that moment, the
# call's start line, its first unit and a note typed a moment before, is on disk all the same.
#
#   xdeath.sh <path to the wendrak binary>
set -euo pipefail

binary=${1:?usage: xdeath.sh <wendrak binary>}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/wendrak.log" ] && tail -n 20 "$work/wendrak.log" >&2
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"

start_xvfb || fail "Xvfb did not start within 10 s"
export QT_QPA_PLATFORM=xcb
use_private_directories

"$binary" >"$work/wendrak.log" 2>&1 &
app_pid=$!
window=
poll 20 find_window || fail "no visible window \"Wendrak\" within 20 s"
placed() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$X" -eq $(((1024 - 648) / 2)) ] && [ "$Y" -eq $(((768 - 488) / 2)) ]
}
poll 10 placed || fail "the window was not centred"
sleep 0.5 # the first clock tick opens the charge month

# "Telefonieren" (c8), then a note typed into the notebook, which has the focus now.
xdotool mousemove $((X + 443 + 38)) $((Y + 110 + 9)) click 1
started() { grep -aq 'Start: ' "$data/notizen.txt" 2>/dev/null; }
poll 10 started || fail "the call's start was not saved"
xdotool type --delay 20 'Anruf bei Meyer'
# The notebook's pause of 3 s has not run out when the server goes.
sleep 0.5
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

ended() { ! kill -0 "$app_pid" 2>/dev/null; }
poll 15 ended || fail "the program did not end within 15 s after the X server died"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 1 ] || fail "the program ended with status $status, not Qt's 1"
grep -q 'X11 connection broke' "$work/wendrak.log" || fail "Qt did not report the broken connection"

grep -aq 'Start: .*Anruf bei Meyer' <(tr -d '\r\n' <"$data/notizen.txt") ||
    fail "the note typed during the call is lost: $(cat -A "$data/notizen.txt")"
month=$(date +%-m)
expected=$'-1\r\n"'"$month"$'"\r\n0.12\r\n'
actual=$(cat "$data/teldat.xxl"; echo x)
[ "${actual%x}" = "$expected" ] || fail "teldat.xxl is $(cat -A "$data/teldat.xxl")"
for leftover in "$data"/*.neu "$data"/*.neu-* "$data/ersetzen.txt"; do
    [ ! -e "$leftover" ] || fail "left behind: $leftover"
done
echo "ok: the X server's death kept the call and the note"

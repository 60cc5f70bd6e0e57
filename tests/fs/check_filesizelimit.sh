#!/usr/bin/env bash
# The built program in a real X server under a file size limit (ulimit -f) that the notebook
# exceeds. SIGTERM saves what it can: the program is not killed by SIGXFSZ, asks nothing (nobody
# may be there to answer), names the notebook on stderr and ends. The notebook on disk is the old
# one, whole; the files within the limit are saved; the next start names what was not saved.
#
#   check_filesizelimit.sh <path to the wendrak binary>
set -euo pipefail

binary=${1:?usage: check_filesizelimit.sh <wendrak binary>}
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/wendrak.log" ] && tail -n 10 "$work/wendrak.log" >&2
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"

start_xvfb || fail "Xvfb did not start within 10 s"
export QT_QPA_PLATFORM=xcb
use_private_directories
mkdir "$data"

# A notebook of 3000 bytes under a limit of 1 KiB; the other files are far below it.
{
    printf '"Notizbuch\r\n\r\n'
    head -c 2984 /dev/zero | tr '\0' 'a'
    printf '\r\n"\r\n'
} >"$data/notizen.txt"
printf -- '-1\r\n"%s"\r\n1.44\r\n' "$(date +%-m)" >"$data/teldat.xxl"
old_notes=$(sha256sum <"$data/notizen.txt")

(ulimit -f 1 && exec "$binary") >"$work/wendrak.log" 2>&1 &
app_pid=$!
windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort; }
main_window=
shown() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
    main_window=$(windows | head -n 1)
    [ -n "$main_window" ]
}
poll 20 shown || fail "no window within 20 s"
sleep 0.5

kill -TERM "$app_pid"
question=
asks() {
    kill -0 "$app_pid" 2>/dev/null || return 1
    question=$(windows | grep -vx "$main_window" | head -n 1)
    [ -n "$question" ]
}
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
poll 10 ended || {
    asks && fail "after SIGTERM under the limit the program asks a question nobody may answer"
    fail "the program did not end within 10 s after SIGTERM"
}
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -q "notizen.txt" "$work/wendrak.log" || fail "stderr does not name notizen.txt"
[ "$(sha256sum <"$data/notizen.txt")" = "$old_notes" ] || fail "the notebook is not the old one"
[ -f "$data/telbucha.txt" ] || fail "telbucha.txt, within the limit, was not saved"
[ "$(ls -A "$data" | sort | tr '\n' ' ')" = "nicht-gespeichert.txt notizen.txt telbucha.txt telbuchb.txt teldat.xxl " ] ||
    fail "the data directory holds $(ls -A "$data" | tr '\n' ' ')"
grep -q "notizen.txt" "$data/nicht-gespeichert.txt" || fail "the note does not name notizen.txt"

# The next start, without a limit, says what was not saved, once.
"$binary" >"$work/wendrak.log" 2>&1 &
app_pid=$!
# The note comes first; the main window waits until it is read.
poll 20 shown || fail "no window at the next start within 20 s"
note_window=$main_window
[ ! -e "$data/nicht-gespeichert.txt" ] || fail "the note is left after it was shown"
xdotool windowfocus --sync "$note_window" key Return
other() { windows | grep -qvx "$note_window"; }
poll 10 other || fail "the next start did not name what was not saved before its window"
kill -TERM "$app_pid"
poll 10 ended || fail "the program did not end within 10 s after the second SIGTERM"
wait "$app_pid" || true
app_pid=

# "Beenden" under the limit asks; a SIGTERM while the question waits ends the program all the same.
(ulimit -f 1 && exec "$binary") >"$work/wendrak.log" 2>&1 &
app_pid=$!
poll 20 shown || fail "no window within 20 s at the third start"
geometry=
settled() {
    local now
    now=$(xdotool getwindowgeometry --shell "$main_window")
    [ "$now" = "$geometry" ] && grep -qx 'WIDTH=648' <<<"$now" && return 0
    geometry=$now
    return 1
}
poll 10 settled || fail "the window did not settle: $geometry"
eval "$geometry"
sleep 0.5
beenden=(531 420 77 19) # c10 at (0, 90) on t10 at (7965, 6210), 1155 x 285
xdotool mousemove $((X + beenden[0] + beenden[2] / 2)) $((Y + beenden[1] + beenden[3] / 2)) click 1
poll 10 asks || fail "\"Beenden\" under the limit asked nothing"
kill -TERM "$app_pid"
poll 10 ended || fail "a SIGTERM while \"Beenden\" asked did not end the program"
wait "$app_pid" || true
app_pid=
grep -q "notizen.txt" "$data/nicht-gespeichert.txt" || fail "the note does not name notizen.txt"

echo "PASS: under a file size limit SIGTERM asked nothing, kept the notebook whole, named it and ended"

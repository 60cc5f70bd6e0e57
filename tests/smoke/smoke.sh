#!/usr/bin/env bash
# End-to-end run of the built program in a real X server: start it on an empty data directory,
# press "Telefonieren", "Auflegen" and "Beenden" with the mouse, and check the files it wrote.
# Then: a second copy started beside the first brings the first one forward and ends, or says that
# one runs when the first does not answer; SIGTERM saves like "Beenden"; two phone-book entries
# stored with clicks 150 ms apart are both saved.
#
# Plain Xvfb has no window manager, so nothing can be minimised; "forward" is seen as the first
# window lying above another program's window again. Restoring a minimised window is tested
# in-process.
#
#   smoke.sh <path to the wendrak binary>
set -euo pipefail

binary=${1:?usage: smoke.sh <wendrak binary>}
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"
require_tools Xvfb xdotool xwininfo

work=$(mktemp -d)
xvfb_pid=
app_pid=
other_pid=

cleanup() {
    [ -n "$app_pid" ] && kill -CONT "$app_pid" 2>/dev/null
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null && wait "$other_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

screen_w=1024
screen_h=768
start_xvfb "${screen_w}x${screen_h}" || fail "Xvfb did not start within 10 s"

export QT_QPA_PLATFORM=xcb
use_private_directories

"$binary" >"$work/wendrak.log" 2>&1 &
app_pid=$!

window=
poll 20 find_window || fail "no visible window \"Wendrak\" within 20 s"

# The window is centred after it is first shown; wait until it has its size and stays put.
geometry=
settled() {
    local now
    now=$(xdotool getwindowgeometry --shell "$window")
    if [ "$now" = "$geometry" ] && grep -qx 'WIDTH=648' <<<"$now" && grep -qx 'HEIGHT=488' <<<"$now"; then
        return 0
    fi
    geometry=$now
    return 1
}
poll 10 settled || fail "the window did not settle at 648 x 488 px: $geometry"
eval "$geometry"
expected_x=$(((screen_w - 648) / 2))
expected_y=$(((screen_h - 488) / 2))
[ "$X" -eq "$expected_x" ] && [ "$Y" -eq "$expected_y" ] ||
    fail "the window is at ($X, $Y), not centred at ($expected_x, $expected_y)"

# The first clock tick, 250 ms after start-up, opens the charge month; a unit charged before it
# would be cleared with the month.
sleep 0.5

# Clicks the middle of a caption label given in window pixels (twips / 15). The server handles the
# move before the click; --sync would hang on a move to where the pointer already is.
click_label() {
    local x=$1 y=$2 width=$3 height=$4
    xdotool mousemove $((X + x + width / 2)) $((Y + y + height / 2)) click 1
}
telefonieren=(443 110 77 19) # c8 at (30, 90) on t8 at (6615, 1560), 1155 x 285
beenden=(531 420 77 19)      # c10 at (0, 90) on t10 at (7965, 6210), 1155 x 285

click_label "${telefonieren[@]}"
# Let the call run for a counted second or two, as a short call would.
sleep 1.5
click_label "${telefonieren[@]}" # now "Auflegen"
sleep 0.3
click_label "${beenden[@]}"

ended() { ! kill -0 "$app_pid" 2>/dev/null; }
poll 15 ended || fail "the program did not end within 15 s after \"Beenden\""
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# The notebook: its heading, a start line and an end line with the cost of the call.
notes="$data/notizen.txt"
[ -f "$notes" ] || fail "no $notes was written"
expected_head=$'"Notizbuch\r\n\r\nStart: '
actual_head=$(head -c ${#expected_head} "$notes")
[ "$actual_head" = "$expected_head" ] ||
    fail "notizen.txt begins with $(head -c 40 "$notes" | od -c | head -n 3)"
grep -aq '^Ende: .*0[.,]12 DM' "$notes" || fail "notizen.txt has no end line with an amount: $(cat -A "$notes")"

# The account: an empty phone book, the current month and the one unit of the call.
state="$data/teldat.xxl"
[ -f "$state" ] || fail "no $state was written"
month=$(date +%-m)
expected_state=$'-1\r\n"'"$month"$'"\r\n0.12\r\n'
actual_state=$(cat "$state"; echo x)
actual_state=${actual_state%x}
[ "$actual_state" = "$expected_state" ] || fail "teldat.xxl is $(cat -A "$state")"

for book in telbucha.txt telbuchb.txt; do
    [ -f "$data/$book" ] || fail "no $data/$book was written"
    [ ! -s "$data/$book" ] || fail "$book is not empty for an empty phone book"
done

# SIGTERM, as at the end of a desktop session, saves as "Beenden" does: the notebook gains the
# line break of this start.
saved_notes=$(cat -A "$notes")
"$binary" >"$work/wendrak.log" 2>&1 &
app_pid=$!
poll 20 find_window || fail "no window on the second start within 20 s"
sleep 0.5

# The names and checksums of everything in the data directory.
contents() { (cd "$data" && ls -A && sha256sum -- *); }
before=$(contents)

# Another program's window over ours: a copy on other data, mapped later, lies on top.
XDG_DATA_HOME="$work/other" "$binary" >"$work/other.log" 2>&1 &
other_pid=$!
other=
find_other() {
    other=$(xdotool search --all --onlyvisible --pid "$other_pid" --name '^Wendrak$' 2>/dev/null | head -n 1)
    [ -n "$other" ]
}
poll 20 find_other || fail "no window of the copy on other data within 20 s"
# It is centred once it is shown, like the first.
other_geometry=
other_settled() {
    local now
    now=$(xdotool getwindowgeometry --shell "$other")
    [ "$now" = "$other_geometry" ] && grep -qx "X=$X" <<<"$now" && return 0
    other_geometry=$now
    return 1
}
poll 10 other_settled || fail "the other window did not settle: $other_geometry"
sleep 0.5
# The main windows in stacking order, topmost first.
stacking() { xwininfo -root -children | grep -o '^ *0x[0-9a-f]* "Wendrak": ("wendrak"' | grep -o '0x[0-9a-f]*'; }
on_top() { [ "$(stacking | head -n 1)" = "$(printf '0x%x' "$1")" ]; }
poll 10 on_top "$other" || fail "the other window $(printf 0x%x "$other") does not lie on top: $(stacking | tr '\n' ' ')"

# A second copy on the same data brings the first one forward and ends at once with status 0,
# touching no file. Ending with the message instead would need a key press, and time out here.
second_status=0
timeout 10 "$binary" >"$work/second.log" 2>&1 || second_status=$?
[ "$second_status" -eq 0 ] || fail "the second copy ended with status $second_status"
poll 10 on_top "$window" || fail "the first window $(printf 0x%x "$window") did not come forward: $(stacking | tr '\n' ' ')"
[ "$(contents)" = "$before" ] || fail "the second copy changed the data directory"
kill -0 "$app_pid" 2>/dev/null || fail "the first copy ended with the second"
kill "$other_pid"
wait "$other_pid" || true
other_pid=

# A first copy that does not answer (stopped here) still holds the lock: after two seconds the
# second copy says that WENDRAK runs, and ends with status 1 once the message is closed.
kill -STOP "$app_pid"
"$binary" >"$work/second.log" 2>&1 &
second_pid=$!
message=
find_message() {
    message=$(xdotool search --onlyvisible --pid "$second_pid" 2>/dev/null | head -n 1)
    [ -n "$message" ]
}
poll 20 find_message || fail "the second copy showed no message within 20 s"
xdotool windowfocus --sync "$message" key Return
second_ended() { ! kill -0 "$second_pid" 2>/dev/null; }
poll 10 second_ended || { kill "$second_pid"; fail "the second copy did not end after its message"; }
second_status=0
wait "$second_pid" || second_status=$?
kill -CONT "$app_pid"
[ "$second_status" -eq 1 ] || fail "the second copy ended with status $second_status, not 1"
[ "$(contents)" = "$before" ] || fail "the second copy changed the data directory"

kill -TERM "$app_pid"
poll 15 ended || fail "the program did not end within 15 s after SIGTERM"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM"
expected_notes=$(printf '%s\n' "$saved_notes" | sed '$d'; echo '^M$'; echo '"^M$')
[ "$(cat -A "$notes")" = "$expected_notes" ] ||
    fail "after SIGTERM notizen.txt is $(cat -A "$notes" | tail -n 4)"

# Two phone-book entries in a row. After "hinzufügen" in the entry panel has stored the first,
# the panel closes and the "hinzufügen" under the list lies 2 px lower at the same place: a click
# there 150 ms later opens the panel again, although it comes as a double click.
"$binary" >"$work/wendrak.log" 2>&1 &
app_pid=$!
poll 20 find_window || fail "no window on the third start within 20 s"
geometry=
poll 10 settled || fail "the window did not settle at 648 x 488 px: $geometry"
eval "$geometry"
sleep 0.5
click_at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
telefonbuch=(48 294 81 19) # c6 at (0, 90) on t6 at (720, 4320), 1215 x 285
# Label3D16 under the list at (4785, 4905) and Bezeichnung4 in the panel at (4785, 4875), both
# 930 x 285: one point inside both.
hinzufuegen=(350 334)
click_label "${telefonbuch[@]}"
sleep 0.3
click_at "${hinzufuegen[@]}" # opens the entry panel, the caret in the name field
sleep 0.3
xdotool type "Zoe"
xdotool key Tab type "0711 123"
xdotool mousemove $((X + hinzufuegen[0])) $((Y + hinzufuegen[1])) click --repeat 2 --delay 150 1
sleep 0.3
# The fields keep their text; the second entry replaces it.
xdotool key ctrl+a type "Anna"
xdotool key Tab key ctrl+a type "089 4"
click_at "${hinzufuegen[@]}"
sleep 0.3
click_label "${beenden[@]}"
poll 15 ended || fail "the program did not end within 15 s after \"Beenden\""
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status after the phone book"
expected_names=$'"Zoe"\r\n"Anna"\r\n'
expected_numbers=$'"0711 123"\r\n"089 4"\r\n'
[ "$(cat "$data/telbucha.txt"; echo x)" = "${expected_names}x" ] ||
    fail "telbucha.txt is $(cat -A "$data/telbucha.txt")"
[ "$(cat "$data/telbuchb.txt"; echo x)" = "${expected_numbers}x" ] ||
    fail "telbuchb.txt is $(cat -A "$data/telbuchb.txt")"
[ "$(head -n 1 "$data/teldat.xxl")" = $'1\r' ] || fail "teldat.xxl is $(cat -A "$data/teldat.xxl")"

# SIGKILL right after each occasion to save: what it changed is on disk already.
start_again() {
    "$binary" >"$work/wendrak.log" 2>&1 &
    app_pid=$!
    poll 20 find_window || fail "no window on a start after SIGKILL within 20 s"
    geometry=
    poll 10 settled || fail "the window did not settle at 648 x 488 px: $geometry"
    eval "$geometry"
    sleep 0.5
}
killed() {
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}
saved_within() { # seconds, file, text
    local seconds=$1 file=$2 text=$3
    has_text() { grep -aqF -- "$text" "$data/$file"; }
    poll "$seconds" has_text
}
notizen=(50 328 77 19) # c7 at (30, 90) on t7 at (720, 4830), 1155 x 285

start_again
click_label "${telefonbuch[@]}"
sleep 0.3
click_at "${hinzufuegen[@]}"
sleep 0.3
xdotool type "Kai"
xdotool key Tab type "030 77"
click_at "${hinzufuegen[@]}"
saved_within 5 telbucha.txt '"Kai"' || fail "the stored entry is not on disk: $(cat -A "$data/telbucha.txt")"
killed
grep -aqF '"030 77"' "$data/telbuchb.txt" || fail "after SIGKILL telbuchb.txt is $(cat -A "$data/telbuchb.txt")"

start_again
click_label "${telefonieren[@]}"
sleep 1.2
click_label "${telefonieren[@]}"
second_end_line() { [ "$(grep -ac '^Ende: ' "$notes")" -eq 2 ]; }
poll 5 second_end_line || fail "the second call's end line is not on disk: $(cat -A "$notes")"
killed
[ "$(sed -n 3p "$state")" = $'0.24\r' ] || fail "after SIGKILL teldat.xxl is $(cat -A "$state")"

start_again
click_label "${notizen[@]}"
sleep 0.3
xdotool type "Notiz vor dem Absturz"
# A few seconds after the last key.
saved_within 10 notizen.txt "Notiz vor dem Absturz" || fail "the typed note is not on disk"
killed
grep -aqF '"Kai"' "$data/telbucha.txt" || fail "the phone book was lost: $(cat -A "$data/telbucha.txt")"

echo "PASS: call metered, logged and saved in $data; a second copy brought the first forward, or"\
    "said so when it did not answer; SIGTERM saved; two entries stored with quick clicks;"\
    "SIGKILL after an entry, a call and typing lost none of them"

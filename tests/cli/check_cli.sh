#!/usr/bin/env bash
# Runs the built program with --help, --version and with what it does not take, first with no data
# directory, then on a data directory with files in it: each run ends at once with its exit status
# and its text, opens no window, and leaves the data as it was.
#
#   check_cli.sh <path to the wendrak binary> <version>
set -euo pipefail

binary=${1:?usage: check_cli.sh <wendrak binary> <version>}
version=${2:?usage: check_cli.sh <wendrak binary> <version>}
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
directory="$XDG_DATA_HOME/wendrak"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run <arguments...>: the program's exit status in $status, its output in $work/out and $work/err.
# The timeout is only a guard: a program that opened its window would not end by itself. With
# $bare set, the run has no display and no platform chosen, as over ssh.
bare=
run() {
    status=0
    local environment=()
    [ -z "$bare" ] || environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
    "${environment[@]}" timeout 30 "$binary" "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -ne 124 ] || fail "wendrak $* did not end: it started the program"
    [ "$status" -lt 128 ] || fail "wendrak $* ${bare:+without a display }died with status $status: $(head -n 3 "$work/err")"
}

# check <arguments...>: one run, its status and its text.
check() {
    run "$@"
    case "$1" in
    --help | -h)
        [ "$status" -eq 0 ] || fail "wendrak $1 exits with $status, not 0"
        [ "$(head -n 1 "$work/out")" = "Aufruf: wendrak [--help | --version]" ] ||
            fail "wendrak $1 does not begin with the usage: $(head -n 1 "$work/out")"
        grep -qF "Die Daten liegen in $directory:" "$work/out" ||
            fail "wendrak $1 does not name the data directory $directory"
        for name in notizen.txt teldat.xxl telbucha.txt telbuchb.txt; do
            grep -qE "^  $name " "$work/out" || fail "wendrak $1 does not name $name"
        done
        for line in '^Tasten:$' '^  F1 ' '^  Strg\+Q ' '^Exit-Status:$' '^  0  ' '^  1  ' '^  2  '; do
            grep -qE -- "$line" "$work/out" || fail "wendrak $1 has no line $line"
        done
        ;;
    --version)
        [ "$status" -eq 0 ] || fail "wendrak --version exits with $status, not 0"
        [ "$(cat "$work/out")" = "wendrak $version" ] ||
            fail "wendrak --version prints \"$(cat "$work/out")\", not \"wendrak $version\""
        ;;
    *)
        [ "$status" -eq 2 ] || fail "wendrak $* exits with $status, not 2"
        [ ! -s "$work/out" ] || fail "wendrak $* writes to stdout"
        grep -qF -- "„$1“" "$work/err" || fail "wendrak $* does not say what is wrong"
        grep -qx "Aufruf: wendrak \[--help | --version\]" "$work/err" ||
            fail "wendrak $* does not show the usage on stderr"
        ;;
    esac
}

cases=(--help -h --version --frobnicate -x notizen.txt --bogus -platform)

# Qt's own options are passed over, with their values; the rest of the line is answered as ever.
check_qt_options() {
    run -platform offscreen --version
    [ "$status" -eq 0 ] && [ "$(cat "$work/out")" = "wendrak $version" ] ||
        fail "wendrak -platform offscreen --version exits with $status and prints $(cat "$work/out")"
    run -reverse --style Fusion --bogus
    [ "$status" -eq 2 ] && grep -qF "„--bogus“" "$work/err" ||
        fail "wendrak -reverse --style Fusion --bogus exits with $status: $(head -n 1 "$work/err")"
    run --bogus -session
    [ "$status" -eq 2 ] && grep -qF "„--bogus“" "$work/err" ||
        fail "wendrak --bogus -session exits with $status: $(head -n 1 "$work/err")"
}

for arguments in "${cases[@]}"; do
    check "$arguments"
done
check_qt_options
# Without any display and with no platform chosen, as over ssh, every answer is the same.
bare=1
for arguments in "${cases[@]}"; do
    check "$arguments"
done
check_qt_options
bare=
[ ! -e "$XDG_DATA_HOME" ] || fail "a run made $XDG_DATA_HOME"

# The same on data that is there: nothing is read into a window, written, locked or touched.
mkdir -p "$directory"
printf 'Notizbuch\r\n' >"$directory/notizen.txt"
printf -- '-1\r\n"3"\r\n1.44\r\n' >"$directory/teldat.xxl"
touch -d '2000-01-01 12:00' "$directory"/* "$directory"
listing() { (cd "$directory" && find . -printf '%p %s %T@ %m\n' | sort && cat ./*); }
before=$(listing)
for arguments in "${cases[@]}"; do
    check "$arguments"
done
[ "$(listing)" = "$before" ] || fail "a run changed the data directory $directory"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: --help, --version and mistakes answer, end at once and leave the data alone"

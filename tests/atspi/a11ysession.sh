#!/usr/bin/env bash
# Runs a command where a screen reader would find the program: a real X server (Xvfb), a private
# D-Bus session and in it the accessibility bus, with Qt's AT-SPI bridge switched on. The
# command's exit status is passed on; 77 (a skip) only when a program for this is missing.
#
#   a11ysession.sh <command> [arguments ...]
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: a11ysession.sh <command> [arguments ...]" >&2; exit 2; }
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb dbus-run-session dbus-send "$launcher"; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is missing (scripts/setup.sh installs it)" >&2
        exit 77
    }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start within 10 s" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LC_ALL=C.UTF-8

# Qt's bridge only joins an accessibility bus that is already there; asking for its address
# starts it.
status=0
dbus-run-session -- bash -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null || { echo "FAIL: no accessibility bus" >&2; exit 1; }
    exec "$@"' a11ysession "$@" 2> >(grep -v "^dbus-daemon\[[0-9]*\]: " >&2) || status=$?
exit "$status"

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

source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"

start_xvfb || { echo "FAIL: Xvfb did not start within 10 s" >&2; cat "$work/xvfb.log" >&2; exit 1; }
use_private_directories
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

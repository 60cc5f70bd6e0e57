# Sourced by the test scripts that run the built program: polling for what it does, an X server
# of the run's own and the per-user directories below the run's work directory, $work.

# Ends the run unless every tool named is on the PATH.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
    done
}

# Ends the run with what the program and the X server said last; a script with logs of its own
# defines its fail before it sources this file.
if ! declare -F fail >/dev/null; then
    fail() {
        echo "FAIL: $*" >&2
        local log
        for log in "$work/wendrak.log" "$work/xvfb.log"; do
            if [ -s "$log" ]; then
                echo "--- $(basename "$log"):" >&2
                tail -n 20 "$log" >&2
            fi
        done
        exit 1
    }
fi

# Polls a command every 0.05 s until it succeeds; gives up after the given seconds.
poll() {
    local tries=$(($1 * 20))
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

# Starts Xvfb with a screen of the given size (1024x768 unless told) and exports its DISPLAY.
# Xvfb picks a free display itself and writes its number once it accepts connections. xvfb_pid
# is the server, for the script's clean-up; what it says is in $work/xvfb.log.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    poll 10 test -s "$work/display" || return 1
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# Data, configuration, cache and runtime directories of the run's own. $data is where the
# program keeps its files; it is not made here, as a first start makes it.
use_private_directories() {
    export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    data="$XDG_DATA_HOME/wendrak"
}

# For poll: the visible window "Wendrak" as $window, once there is one. The script's fail ends
# the run when the program started as $app_pid has ended before.
find_window() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
    window=$(xdotool search --onlyvisible --name '^Wendrak$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb on a display number no other server holds, as the
# competition tests start theirs) under a window manager (openbox) that frames every window as a desktop does:
# the frame comes after the window is shown, which the offscreen platform never does.
# The server and the manager end with the command; its exit status is the script's.
# Usage: with_window_manager.sh COMMAND [ARGUMENT...]
set -euo pipefail

work=$(mktemp -d)
pids=()
finish() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        local pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# Bounded waits: a server or manager that hangs at its start fails the run, naming which.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.05
    done
    echo "with_window_manager.sh: $what did not start within 30 s" >&2
    exit 1
}

command -v Xvfb >/dev/null || { echo "with_window_manager.sh: Xvfb is not installed" >&2; exit 1; }
command -v openbox >/dev/null || { echo "with_window_manager.sh: openbox is not installed" >&2; exit 1; }

# A server told its number takes the lock file of that number and refuses one another server holds,
# whatever network namespace either runs in; one left to choose its own (-displayfd) takes no lock,
# and one started in another namespace chooses the same number and takes over the other's socket
# file. So the number is chosen here, from one of this run's own well above those such servers
# choose first, each tried in turn until the server holds it (its pid in the lock file) and its
# socket is there.
first=$((100 + $$ % 400))
display=
for ((n = first; n < first + 200; n++)); do
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 1200); do
        # Ended (another server holds the number), if only a zombie not waited for yet.
        [ "$(cut -d' ' -f3 "/proc/$xvfb/stat" 2>/dev/null)" = Z ] || ! kill -0 "$xvfb" 2>/dev/null && break
        if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb" ] && [ -S "/tmp/.X11-unix/X$n" ]; then
            pids+=("$xvfb")
            display=":$n"
            break 2
        fi
        sleep 0.05
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
done
[ -n "$display" ] || { echo "with_window_manager.sh: Xvfb did not start on any display" >&2; exit 1; }
export DISPLAY=$display

# openbox runs its start-up command once it manages the screen; its own settings, not the
# user's, and no session manager.
HOME=$work openbox --sm-disable --startup "touch $work/managing" >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for openbox test -e "$work/managing"

"$@"

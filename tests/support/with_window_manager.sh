#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb on the first free display, as the competition
# tests start theirs) under a window manager (openbox) that frames every window as a desktop does:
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

# The server writes its display number on descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for Xvfb grep -q '^[0-9][0-9]*$' "$work/display"
export DISPLAY=:$(tr -d '\n' <"$work/display")

# openbox runs its start-up command once it manages the screen; its own settings, not the
# user's, and no session manager.
HOME=$work openbox --sm-disable --startup "touch $work/managing" >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for openbox test -e "$work/managing"

"$@"

#!/usr/bin/env bash
# Installs what the program needs, builds the program alone (no tests, no benchmarks) into
# build-program/, and starts it on the desktop, inside the private network namespace so that
# the master's broadcast stays on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

# Without a desktop the program cannot show a window; say so before spending minutes on an
# install and a build.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
run.sh: no desktop: neither DISPLAY nor WAYLAND_DISPLAY is set, so the program's windows
have nowhere to show. Nothing has been installed or built.
Run it from a terminal inside your desktop session, or start a virtual screen first. No one
sees a virtual screen: you look at it through screenshots and click on it with xdotool (see
README.md, "Without a desktop"). It needs a window manager, or no window can be closed (that
is how the program is quit), and room for the Marshal's window and the score boards, which
are 1680x1047 when not maximised, plus a title bar:
    apt-get install -y --no-install-recommends xvfb openbox imagemagick xdotool
    Xvfb :99 -screen 0 1920x1200x24 & sleep 1
    DISPLAY=:99 openbox &
    DISPLAY=:99 bash scripts/run.sh
Then, from another terminal:
    DISPLAY=:99 import -window root /tmp/screen.png           # a screenshot
    DISPLAY=:99 xdotool mousemove 960 845 click 1             # a click (GO)
    DISPLAY=:99 xdotool key alt+F4                            # closes the window in front
MSG
    exit 1
fi

bash scripts/install.sh program
bash scripts/build.sh program
exec bash scripts/netns.sh build-program/app/tallymaster "$@"

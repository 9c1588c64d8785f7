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
Run it from a terminal inside your desktop session, or start a virtual screen first:
    apt-get install -y xvfb
    Xvfb :99 -screen 0 1680x1050x24 &
    DISPLAY=:99 bash scripts/run.sh
(A virtual screen is seen only through screenshots, e.g. ImageMagick's import -window root.)
MSG
    exit 1
fi

bash scripts/install.sh program
bash scripts/build.sh program
exec bash scripts/netns.sh build-program/app/tallymaster "$@"

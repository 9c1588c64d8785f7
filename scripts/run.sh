#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the desktop, inside the
# private network namespace so that the master's broadcast stays on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install.sh
bash scripts/build.sh release
exec bash scripts/netns.sh env DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}" build/app/tallymaster "$@"

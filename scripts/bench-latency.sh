#!/usr/bin/env bash
# Times how long a recorded decision takes to reach 1, 12 and 100 stations, with the real master
# and a session of 50 athletes, inside a private network namespace; then with 12 stations in a
# mount namespace of the run's own holding 0, 500, 2 000 and 10 000 more mounts (the machine's
# table untouched; needs root), so that a cost that grows with the mounts shows. Real timings need
# the plain build: "bash scripts/build.sh" first (or give another build folder as the first
# argument). MOUNTS="0 2000" picks the mount rows, MOUNTS= leaves them out.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
decisions=${DECISIONS:-150}
for n in 1 12 100; do
    QT_QPA_PLATFORM=offscreen bash scripts/netns.sh "$dir/bench/bench_decision_latency" "$n" "$decisions"
done
for m in ${MOUNTS-0 500 2000 10000}; do
    QT_QPA_PLATFORM=offscreen bash scripts/netns.sh "$dir/bench/bench_decision_latency" 12 "$decisions" "$m"
done

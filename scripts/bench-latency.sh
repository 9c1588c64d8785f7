#!/usr/bin/env bash
# Times how long a recorded decision takes to reach 1, 12 and 100 stations, with the real master
# and a session of 50 athletes, inside a private network namespace. Real timings need the plain
# build: "bash scripts/build.sh" first (or give another build folder as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
decisions=${DECISIONS:-150}
for n in 1 12 100; do
    QT_QPA_PLATFORM=offscreen bash scripts/netns.sh "$dir/bench/bench_decision_latency" "$n" "$decisions"
done

#!/usr/bin/env bash
# A long whole competition: the whole-competition test with a bigger group and more lifts than CI
# runs (by default 17 athletes and 100 lifts), every station a process of its own in a private
# network namespace, with the same faults on the way and the same checks of the copies, the
# master's files and what every board shows. Builds with the sanitizers first.
#   scripts/competition.sh [ATHLETES [LIFTS]]
set -euo pipefail
cd "$(dirname "$0")/.."

athletes=${1:-17}
lifts=${2:-100}
if [ "$lifts" -gt $((athletes * 6)) ]; then
    echo "a group of $athletes athletes has at most $((athletes * 6)) lifts" >&2
    exit 2
fi

bash scripts/build.sh asan

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
export TY_COMPETITION_ATHLETES=$athletes TY_COMPETITION_LIFTS=$lifts

exec bash scripts/netns.sh build-asan/tests/test_competition --gtest_filter='WholeCompetition.*'

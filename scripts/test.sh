#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test inside the private network namespace.
# "test.sh quick" only builds the engine's tests on the plain build (no sanitizers, no windows)
# and runs them: a first check of a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = quick ]; then
    bash scripts/install.sh
    bash scripts/build.sh release test_engine
    exec build/tests/test_engine
fi

bash scripts/install.sh
bash scripts/build.sh asan

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# The benchmarks run once, briefly, so a broken one fails here; their timings mean nothing
# under the sanitizers.
if [ -x build-asan/bench/bench_engine ]; then
    build-asan/bench/bench_engine --benchmark_min_time=0.01 >build-asan/bench-smoke.log 2>&1 ||
        { cat build-asan/bench-smoke.log; exit 1; }
fi

bash scripts/netns.sh ctest --test-dir build-asan --output-on-failure -j"${TY_JOBS:-$(nproc)}"

# Each test program once more with its tests shuffled, so that a test leaning on what another
# left behind fails. The seed changes daily and is shown; TY_SHUFFLE_SEED=SEED repeats an order.
seed=${TY_SHUFFLE_SEED:-$(($(date -u +%Y%m%d) % 99991 + 1))}
echo "shuffled run with seed $seed (TY_SHUFFLE_SEED=$seed bash scripts/test.sh repeats it)"
bash scripts/netns.sh bash scripts/shuffled.sh "$seed"

# Every fuzz harness briefly, from its seed corpus: a parser that crashes, hangs or leaks on
# outside input fails the run as a test would.
bash scripts/fuzz.sh "${TY_FUZZ_SECONDS:-15}"

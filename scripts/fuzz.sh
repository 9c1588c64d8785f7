#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/, with clang) and runs each for the given number of
# seconds, starting from the seed corpus committed under fuzz/corpus/<harness>/. What a run
# learns is kept in build-fuzz/corpus/<harness>/ for the next run; a crash, hang, leak or
# oversized allocation stops that harness, leaves its input in build-fuzz/findings/ and makes
# the script fail.
#   bash scripts/fuzz.sh [SECONDS_PER_HARNESS] [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
case "$seconds" in
    '' | *[!0-9]*) echo "usage: fuzz.sh [SECONDS_PER_HARNESS] [HARNESS...]" >&2; exit 2 ;;
esac

# Like the tests, the harnesses run inside the private network namespace.
if [ -z "${TY_FUZZ_IN_NETNS:-}" ]; then
    bash scripts/install.sh
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
    export CCACHE_BASEDIR=$PWD
    export CCACHE_NOHASHDIR=1
    cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build build-fuzz -j"${TY_JOBS:-$(nproc)}"
    TY_FUZZ_IN_NETNS=1 exec bash scripts/netns.sh bash scripts/fuzz.sh "$seconds" "$@"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
    for source in fuzz/fuzz_*.cpp; do
        harnesses+=("$(basename "$source" .cpp)")
    done
fi

mkdir -p build-fuzz/findings
failed=()
for h in "${harnesses[@]}"; do
    if [ ! -x "build-fuzz/$h" ] || [ ! -d "fuzz/corpus/$h" ]; then
        echo "fuzz: no harness or seed corpus for $h" >&2
        failed+=("$h")
        continue
    fi
    corpus=build-fuzz/corpus/$h
    mkdir -p "$corpus"
    # The framing harness needs inputs longer than a slot's queue may grow.
    max_len=8192
    [ "$h" = fuzz_network_framing ] && max_len=40000
    log=build-fuzz/$h.log
    echo "fuzz: $h for ${seconds}s"
    if "build-fuzz/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -max_len="$max_len" -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$h-" \
        "$corpus" "fuzz/corpus/$h" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/fuzz: $h /" || true
    else
        tail -n 60 "$log"
        failed+=("$h")
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: findings in ${failed[*]} (inputs in build-fuzz/findings/)" >&2
fi
echo "fuzz: $((${#harnesses[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
((${#failed[@]} == 0))

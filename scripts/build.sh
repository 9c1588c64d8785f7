#!/usr/bin/env bash
# Builds the program, tests and benchmarks. "build.sh" for the plain build in build/,
# "build.sh asan" for the sanitizer build the tests run in, in build-asan/, and "build.sh program"
# for the program alone (no tests, no benchmarks) in build-program/, which the run command uses.
# Targets after the kind build only those ("build.sh release test_engine").
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
case "$kind" in
    release) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTY_SANITIZE=OFF) ;;
    asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DTY_SANITIZE=ON) ;;
    program) dir=build-program; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTY_SANITIZE=OFF -DTY_TESTS=OFF -DTY_BENCH=OFF) ;;
    *) echo "usage: build.sh [release|asan|program]" >&2; exit 2 ;;
esac

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the checkout, so another clone or worktree reuses the same cache entries.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
targets=()
for t in "${@:2}"; do targets+=(--target "$t"); done
cmake --build "$dir" -j"${TY_JOBS:-$(nproc)}" "${targets[@]}"

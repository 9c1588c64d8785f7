#!/usr/bin/env bash
# Runs each test program of build-asan/ once with its tests in a shuffled order, all in one
# process, so that a test that relies on what an earlier one left behind (or that leaves behind
# what breaks a later one) fails. The order follows the seed; the same seed repeats it:
#   bash scripts/netns.sh bash scripts/shuffled.sh SEED [PROGRAM...]
# The whole-competition program is left out: each of its tests starts station processes of its
# own, so an order among them shares nothing, and the whole competition alone takes minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

seed=${1:?usage: shuffled.sh SEED [PROGRAM...]}
shift
programs=("$@")
if ((${#programs[@]} == 0)); then
    for exe in build-asan/tests/test_*; do
        name=$(basename "$exe")
        [ -f "$exe" ] && [ -x "$exe" ] && [ "$name" != test_competition ] && programs+=("$name")
    done
fi

logs=build-asan/shuffled
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.failed

run_one() {
    local name=$1 seed=$2 logs=$3
    if ! "build-asan/tests/$name" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$name.log" 2>&1; then
        touch "$logs/$name.failed"
    fi
}
export -f run_one
printf '%s\n' "${programs[@]}" | xargs -P "${TY_JOBS:-$(nproc)}" -I{} bash -c 'run_one "$@"' _ {} "$seed" "$logs"

failed=()
for name in "${programs[@]}"; do
    if [ -e "$logs/$name.failed" ]; then
        failed+=("$name")
        echo "shuffled: $name failed with seed $seed; its failures:"
        grep -E '^\[  FAILED  \]|Failure$|ERROR: (Address|Leak)Sanitizer|runtime error' "$logs/$name.log" || tail -n 40 "$logs/$name.log"
        echo "shuffled: the whole output is in $logs/$name.log"
    fi
done
echo "shuffled: $((${#programs[@]} - ${#failed[@]})) programs passed, ${#failed[@]} failed (seed $seed)"
((${#failed[@]} == 0))

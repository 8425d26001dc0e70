#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each over a copy of its seed corpus in fuzz/corpus/<target>/.
#   scripts/fuzz.sh           each target for FUZZ_SECONDS (default 60) seconds
#   scripts/fuzz.sh --smoke   each target over its seed corpus only, once
# FUZZ_JOBS targets run side by side (default 1); FUZZ_TARGETS picks some (names, space-separated).
# The reproducers of mended faults in tests/fixtures/fuzz/<target>/ join each target's seeds.
# Prints one line per target (executions, coverage, crashes) and exits non-zero when any target found
# a crash, a leak or a time-out; its reproducer is kept in build/fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=fuzz
if [[ "${1:-}" == --smoke ]]; then
    mode=smoke
elif [[ $# -gt 0 ]]; then
    echo "usage: $0 [--smoke]" >&2
    exit 2
fi
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
build_jobs=${JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$build_jobs"

bin=build/fuzz/fuzz
runs=build/fuzz/runs
if [[ -n "${FUZZ_TARGETS:-}" ]]; then
    read -r -a targets <<<"$FUZZ_TARGETS"
else
    targets=()
    for source in fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

# ASan's leak check runs after each input; the readers' one-time caches (Qt's, the static peer) are
# not leaks of an input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

run_target() {
    local target=$1 work="$runs/$1"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    # A copy: what the run finds never grows the checked-in corpus. Reproducers of mended faults
    # (tests/fixtures/fuzz/<target>/) run too, so a fault that comes back fails the smoke run.
    cp -R "fuzz/corpus/$target/." "$work/corpus/"
    if [[ -d "tests/fixtures/fuzz/$target" ]]; then
        cp -R "tests/fixtures/fuzz/$target/." "$work/corpus/"
    fi
    local options=(-print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536
                   "-artifact_prefix=$work/")
    if [[ $mode == smoke ]]; then
        options+=(-runs=0)
    else
        options+=("-max_total_time=$seconds")
    fi
    local status=0
    "$bin/$target" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?
    echo "$status" >"$work/status"
}

running=0
for target in "${targets[@]}"; do
    if [[ ! -x "$bin/$target" || ! -d "fuzz/corpus/$target" ]]; then
        echo "fuzz: no target or seed corpus for $target" >&2
        exit 2
    fi
    run_target "$target" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
printf '%-20s %12s %8s %8s %8s\n' target executions cov ft crashes
for target in "${targets[@]}"; do
    work="$runs/$target"
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    # The last status line: "#N DONE cov: C ft: F ..." (or INITED after a seed-only run).
    status_line=$(grep -E '^#[0-9]+[[:space:]]+(DONE|INITED|NEW|REDUCE|pulse)' "$work/log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status_line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status_line")
    crashes=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    if [[ $(cat "$work/status") != 0 && $crashes == 0 ]]; then
        crashes=1 # stopped without a reproducer: the log says why
    fi
    printf '%-20s %12s %8s %8s %8s\n' "$target" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$crashes"
    if [[ $crashes != 0 ]]; then
        failed=1
        echo "  $work/log:" >&2
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$work/log" | head -5 | sed 's/^/    /' >&2
    fi
done
exit $failed

#!/usr/bin/env bash
# Runs every benchmark of the optimised build and every figure-reporting script under bench/, then
# prints the whole application's figures in one table, each with its budget beside it.
# Usage: bench/run-benchmarks.sh <release build folder>
set -euo pipefail
build="${1:-build/release}"
here="$(cd "$(dirname "$0")" && pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
shopt -s nullglob
{
    for exe in "$build"/bench/*Bench; do
        echo "== $(basename "$exe")"
        "$exe" --benchmark_counters_tabular=true
    done
    for script in "$here"/*/*.sh; do
        [ "$(basename "$(dirname "$script")")" = support ] && continue
        echo "== $(basename "$script")"
        bash "$script" "$build" || echo "(failed: $(basename "$script") ended with $?)"
    done
} 2>&1 | tee "$log"
bash "$here/support/figure-table.sh" "$log"

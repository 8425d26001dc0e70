#!/usr/bin/env bash
# Runs every benchmark of the optimised build and every figure-reporting script under bench/.
# Usage: bench/run-benchmarks.sh <release build folder>
set -euo pipefail
build="${1:-build/release}"
here="$(cd "$(dirname "$0")" && pwd)"
shopt -s nullglob
for exe in "$build"/bench/*Bench; do
    echo "== $(basename "$exe")"
    "$exe" --benchmark_counters_tabular=true
done
for script in "$here"/*/*.sh; do
    [ "$(basename "$(dirname "$script")")" = support ] && continue
    echo "== $(basename "$script")"
    bash "$script" "$build"
done

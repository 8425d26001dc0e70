#!/usr/bin/env bash
# Figures of cloud sync between two instances on a private PostgreSQL and keyring: a to-do added on
# one until seen on the other (median and p90 of 100), and 1,000 to-dos added in one save until the
# other has them all, with the pushing instance's cycle.
# Usage: bench/sync/cloud-sync-figures.sh <release build folder>
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
run="$build/bench/CloudSyncFigures"
[ -x "$run" ] || { echo "cloud-sync-figures: $run is missing" >&2; exit 1; }
here="$(cd "$(dirname "$0")" && pwd)"
"$here/../../tests/harness/vumo-test-env" --with=postgres,keyring -- "$run"

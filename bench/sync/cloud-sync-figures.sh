#!/usr/bin/env bash
# Figures of cloud sync between two instances on a private PostgreSQL and keyring: a to-do added on
# one until seen on the other (median and p90 of 100), and 1,000 to-dos added in one save until the
# other has them all, with the pushing instance's cycle.
# Usage: bench/sync/cloud-sync-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/CloudSyncFigures
run="$build/bench/CloudSyncFigures"
"$here/../../tests/harness/vumo-test-env" --with=postgres,keyring -- "$run"

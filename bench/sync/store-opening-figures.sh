#!/usr/bin/env bash
# Opening a record store of 1,000,000 change-log rows (about 90 MB), its file in the page cache: the
# time from the call to the open store and the peak resident memory of the process, median of three
# runs, each in a fresh process. The budget is under 1 s and under 80 MB.
# Usage: bench/sync/store-opening-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/StoreOpeningFigures
run="$build/bench/StoreOpeningFigures"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
store="$folder/Vumo.store"

"$run" "$store" >/dev/null
sqlite3 "$store" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
    INSERT INTO ChangeLog (operation, kind, recordName, fields, editedAt)
    SELECT 'update', 'SyncedNoteRevision', upper(hex(randomblob(16))), 'text,editedAt', 808000000.5 + i FROM n;"
cat "$store" >/dev/null
size=$(stat -c %s "$store" | awk '{ printf "%.0f MB", $1 / 1e6 }')

for _ in 1 2 3; do "$run" "$store"; done | sort -n | sed -n 2p |
    sed "s/^/opening a store of 1,000,000 rows ($size): /"

#!/usr/bin/env bash
# Launches VumoNotch 30 times with each cloud database address it refuses (one holding a password,
# one that is no address) and counts the launches that ended on their own (a crash) before they were
# told to quit once their sync line was written.
# Usage: bench/app/refused-address-launches.sh <build folder> [launches]
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
LAUNCHES="${2:-30}"
export build LAUNCHES

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,x11 -- bash -c '
set -euo pipefail
settings="$XDG_CONFIG_HOME/Vumo/defaults.json"
mkdir -p "$(dirname "$settings")"
log="$XDG_RUNTIME_DIR/Vumo/vumo-diagnostics.log"
errors="$VUMO_TEST_RUNTIME/launch-errors.log"
syncLines() { local n; n=$(grep -c "sync: " "$log" 2>/dev/null || true); echo "${n:-0}"; }
for address in "postgresql://vumo:secret@localhost/vumo" "not an address"; do
    echo "{\"hasCompletedOnboarding\": true, \"cloudDatabaseURL\": \"$address\"}" >"$settings"
    crashes=0
    for run in $(seq "$LAUNCHES"); do
        before=$(syncLines)
        : >"$errors"
        # A sanitised build would report leaks of the desktop libraries in its exit status.
        ASAN_OPTIONS=detect_leaks=0 VUMO_TRACE=1 QT_QUICK_BACKEND=software "$build/bin/VumoNotch" >/dev/null 2>"$errors" &
        app=$!
        # Up to 30 s for the sync line; a crash ends the wait at once.
        for _ in $(seq 3000); do
            kill -0 "$app" 2>/dev/null || break
            [ "$(syncLines)" -gt "$before" ] && break
            sleep 0.01
        done
        # The refused server goes away just after the sync line.
        sleep 0.5
        if kill -0 "$app" 2>/dev/null; then
            kill -TERM "$app"
            status=0
            wait "$app" || status=$?
            [ "$status" -eq 0 ] || [ "$status" -eq 143 ] || { crashes=$((crashes + 1)); echo "launch $run: status $status"; }
        else
            status=0
            wait "$app" || status=$?
            crashes=$((crashes + 1))
            echo "launch $run ended by itself with status $status: $(grep -m1 -i "terminate\|what()" "$errors" || true)"
        fi
    done
    echo "\"$address\": $crashes of $LAUNCHES launches crashed"
done
'

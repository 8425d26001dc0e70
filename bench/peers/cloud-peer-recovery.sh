#!/usr/bin/env bash
# Recovery of the optimised VumoNotch's cloud sync from its peers' restarts: the application mirrors
# its store to a private PostgreSQL, with the password in a private keyring, while a second computer
# (CloudSyncFigures --second-computer) mirrors to the same database. ROUNDS times (default 10) a peer
# is stopped for 5 s and started again; the second computer then adds a to-do at once. Printed per
# peer: the median time from the server answering again to that to-do in the application's store
# file (sqlite3, polled every 10 ms), and how many pills the outages brought (none is right).
#   PostgreSQL   a fast shutdown (the clients lose their sessions), then a start on the same data.
#   the keyring  gnome-keyring ends and starts again, unlocked; the sessions the password opened
#                outlive it, so PostgreSQL then restarts too and both computers sign in again with
#                the password from the keyring that came back. Timed from that server's return.
# Usage: bench/peers/cloud-peer-recovery.sh <release build folder>
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    . "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch bench/CloudSyncFigures
    exec "$here/../../tests/harness/vumo-test-env" --with=dbus,x11,postgres,keyring -- bash "$0" --inside "$build"
fi
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
harness="$here/../../tests/harness"
ROUNDS="${ROUNDS:-10}"
OUTAGE="${OUTAGE:-5}"
. "$here/../support/figures.sh"

# The application's standard error is $trace; its pills are in the diagnostics log, $log, which the
# trace switch turns on. The second computer reads the titles of the to-dos to add from fd 3.
store="$XDG_DATA_HOME/Vumo/Vumo.store"
startSecondComputer

evidence() {
    echo "--- the second computer"
    tail -20 "$second_out"
    echo "--- VumoNotch's diagnostics log"
    tail -40 "$log"
    echo "--- VumoNotch's standard error"
    tail -20 "$trace"
}
fault() {
    { echo "cloud-peer-recovery: $*"; evidence; } >&2
    exit 1
}

waitForLine "$second_out" "^ready" 60 || fault "the second computer never heard the server"
url="postgresql:///vumo?host=${VUMO_TEST_PG_SOCKETS%%:*}&port=5432&user=vumo"
settings="$XDG_CONFIG_HOME/Vumo/defaults.json"
mkdir -p "$(dirname "$settings")"
echo "{\"hasCompletedOnboarding\": true, \"cloudDatabaseURL\": \"$url\"}" >"$settings"
VUMO_TRACE=1 "$build/bin/VumoNotch" >/dev/null 2>>"$trace" &
app=$!
waitForWindow
waitForLine "$log" "push registered" 60 || fault "VumoNotch never heard the server"
# Let the launch settle: Bluetooth joins after 3 s.
sleep 4

pills() { grep -c " emit " "$log" || true; }
# Polls the application's store every 10 ms, up to 60 s, for the to-do `title` and prints when it
# was first there.
arrival() { # title
    local end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ]; do
        if [ "$(sqlite3 -readonly "$store" "SELECT count(*) FROM SyncedTodo WHERE title = '$1'" 2>/dev/null)" = 1 ]; then
            now
            return 0
        fi
        kill -0 "$app" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}
# Starts PostgreSQL again and prints when it began to answer: its keeper writes the state file right
# then. The file is watched here, more often than the restart script does, so the to-do that follows
# is added at once.
startPostgres() {
    # It ends by itself once it sees the server answer; it says on standard error when it fails.
    "$harness/vumo-restart-postgres" start >/dev/null &
    local end=$((SECONDS + 60))
    until [ "$(cat "$VUMO_TEST_PG_DIR/state" 2>/dev/null)" = ready ]; do
        [ "$SECONDS" -lt "$end" ] || fault "PostgreSQL did not start again"
        sleep 0.01
    done
    stat -c %.9Y "$VUMO_TEST_PG_DIR/state"
}
# The second computer adds a to-do at once; adds the milliseconds from `back` to its arrival in the
# application's store to `times`.
recovery() { # back title
    echo "$2" >&3
    local at
    at=$(arrival "$2") || fault "the to-do \"$2\" never reached VumoNotch's store"
    waitForLine "$second_out" "^pushed $2 " 60 || fault "the second computer never pushed \"$2\""
    times+=("$(ms "$1" "$at")")
}
# Whether `pid` has not ended: the keyring is no child of ours, and one ended but not yet reaped is a
# zombie.
running() { # pid
    local state
    state=$(sed -E "s/.*\) (.).*/\1/" "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}
stopKeyring() {
    local pids owner
    pids=$(cat "$XDG_RUNTIME_DIR/keyring.pid")
    # The bus may have started another when a client asked for the secret service.
    owner=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets 2>/dev/null |
        sed -n "s/^(uint32 \([0-9][0-9]*\),)$/\1/p" || true)
    pids="$pids $owner"
    for pid in $pids; do pids="$pids $(pgrep -P "$pid" || true)"; done
    kill -TERM $pids 2>/dev/null || true
    local end=$((SECONDS + 30))
    for pid in $pids; do
        while running "$pid"; do
            [ "$SECONDS" -lt "$end" ] || fault "the keyring did not end"
            sleep 0.01
        done
    done
}
report() { # peer, outage pills, times...
    local peer=$1 extra=$2
    shift 2
    printf "%s\n" "$@" | sort -n | awk -v peer="$peer" -v extra="$extra" -v outage="$OUTAGE" '
        { v[NR] = $1 }
        END { printf "recovery after a %s s outage of %s: median %.1f ms, min %.1f ms, max %.1f ms over %d restarts; pills for the outages: %d\n",
                     outage, peer, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR, extra }'
}
# Adds the pills since `before` to `extra`, half a second after the to-do arrived: a late one for the
# outage would come by then.
countOutagePills() { # before
    sleep 0.5
    kill -0 "$app" 2>/dev/null || fault "VumoNotch ended"
    extra=$((extra + $(pills) - $1))
}

echo "timed for PostgreSQL: from the server answering again to the second computer's to-do in VumoNotch's store"
times=()
extra=0
for round in $(seq "$ROUNDS"); do
    before=$(pills)
    "$harness/vumo-restart-postgres" stop
    sleep "$OUTAGE"
    back=$(startPostgres)
    recovery "$back" "After the server $round"
    countOutagePills "$before"
done
report PostgreSQL "$extra" "${times[@]}"

echo "timed for the keyring: from PostgreSQL answering again after the keyring's return to the second computer's to-do in VumoNotch's store"
times=()
extra=0
for round in $(seq "$ROUNDS"); do
    before=$(pills)
    stopKeyring
    sleep "$OUTAGE"
    "$harness/vumo-start-keyring"
    "$harness/vumo-restart-postgres" stop
    back=$(startPostgres)
    recovery "$back" "After the keyring $round"
    countOutagePills "$before"
done
report "the keyring" "$extra" "${times[@]}"

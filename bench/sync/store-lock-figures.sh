#!/usr/bin/env bash
# Another program holding the store's write lock while the user types: the optimised VumoNotch, its Desk
# open with the to-dos and the note, on a store on this computer alone. A python3 sqlite3 connection
# takes the lock (BEGIN IMMEDIATE) and keeps it for HOLD seconds (default 12) while a to-do is added and
# a line typed into the note, and the saves are tried again as they back off. Printed: the main
# thread's longest stall (an outside X ping it answers, every 20 ms) with the lock held, the same
# without it, and whether the to-do and the line are in the store once the lock is let go.
# Usage: bench/sync/store-lock-figures.sh <release build folder>
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    . "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
    exec "$here/../../tests/harness/vumo-test-env" --with=dbus,x11 -- bash "$0" --inside "$build"
fi
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
HOLD="${HOLD:-12}"
. "$here/../support/figures.sh"
probe="$here/../support/main-thread-probe.py"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"
work="$VUMO_TEST_RUNTIME/store-lock"
mkdir -p "$work"
store="$XDG_DATA_HOME/Vumo/Vumo.store"

startApp "\"enabledWidgets\": [\"todos\", \"notes\"], \"widgetOrder\": [\"todos\", \"notes\"]"
until [ -s "$store" ]; do sleep 0.1; done
centre=$(notchCentre)
# Let the launch settle: Bluetooth joins after 3 s.
sleep 4
openDrawerByClick
composer="$((centre - 195)) 47"
note="$((centre + 120)) 100"

# Adds a to-do and types a line into the note, as a user would, within 6 s.
typeBoth() { # to-do title, note line
    xdotool mousemove $composer click 1
    sleep 0.3
    xdotool type --delay 150 "$1"
    xdotool key Return
    sleep 0.5
    xdotool mousemove $note click 1
    sleep 0.3
    xdotool key ctrl+End Return
    xdotool type --delay 150 "$2"
}
# The longest answer to pings over `seconds` while the command runs.
stall() { # seconds, command...
    local seconds="$1"
    shift
    "$probe" VumoNotch "$seconds" 20 >"$work/probe.txt" 2>&1 &
    local probing=$!
    sleep 0.5
    "$@"
    wait $probing || true
    cat "$work/probe.txt"
}

echo "store not locked, typing: $(stall 8 typeBoth "Free one" "free line")"

/usr/bin/python3 - "$store" "$HOLD" >"$work/holder.txt" 2>&1 <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
print("held", flush=True)
time.sleep(float(sys.argv[2]))
db.execute("ROLLBACK")
print("released", flush=True)
PY
holder=$!
until grep -q held "$work/holder.txt"; do sleep 0.05; done
echo "store locked by another program, typing: $(stall "$((HOLD - 1))" typeBoth "Held one" "held line")"
wait $holder
# The back-off tries again within 8 s of the release; the note's draft is saved at its pause.
sleep 10
stored() { sqlite3 -readonly "$store" "$1" 2>/dev/null; }
echo "to-do in the store after the release: $( [ "$(stored "SELECT count(*) FROM SyncedTodo WHERE title = 'Held one'")" = 1 ] && echo yes || echo no)"
echo "line in the store after the release: $( [ "$(stored "SELECT count(*) FROM SyncedNoteRevision WHERE text LIKE '%held line%'")" = 1 ] && echo yes || echo no)"
kill -0 "$app" 2>/dev/null && echo "application alive at the end: yes" || echo "application alive at the end: no"

#!/usr/bin/env bash
# Two computers keeping records in step through a private PostgreSQL, the password in a private
# keyring: the optimised VumoNotch, its Desk open with the to-dos and the note, and a second computer
# beside it (CloudSyncFigures --second-computer, the application's sync stack with a store of its
# own). Typed into VumoNotch: a to-do added, that to-do renamed, a line appended to the note. Printed
# for each, median of RUNS (default 5): the time from the key that makes the edit (Return; for the
# note the line's last key, as the note is handed over when typing pauses) to the row in the second
# computer's store file (sqlite3, read-only, polled every 10 ms).
# Usage: bench/sync/two-computer-figures.sh <release build folder>
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    . "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch bench/CloudSyncFigures
    exec "$here/../../tests/harness/vumo-test-env" --with=dbus,x11,postgres,keyring -- \
        bash "$0" --inside "$build"
fi
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
RUNS="${RUNS:-5}"
. "$here/../support/figures.sh"

# The second computer adds nothing here: its standard input stays open and silent.
startSecondComputer

fault() {
    {
        echo "two-computer-figures: $*"
        echo "--- the second computer"; tail -20 "$second_out"
        echo "--- VumoNotch's diagnostics log"; tail -40 "$log"
        echo "--- VumoNotch's standard error"; tail -20 "$trace"
    } >&2
    exit 1
}

waitForLine "$second_out" "^ready " 60 || fault "the second computer never heard the server"
other="$(sed -n "s/^ready //p" "$second_out" | head -1)"
url="postgresql:///vumo?host=${VUMO_TEST_PG_SOCKETS%%:*}&port=5432&user=vumo"
startApp "\"cloudDatabaseURL\": \"$url\", \"enabledWidgets\": [\"todos\", \"notes\"], \"widgetOrder\": [\"todos\", \"notes\"]"
waitForLine "$log" "push registered" 60 || fault "VumoNotch never heard the server"
centre=$(notchCentre)
# Let the launch settle: Bluetooth joins after 3 s.
sleep 4
# Clicked open, the drawer shows the Desk: the to-do composer on the left, the note on the right.
openDrawerByClick
composer="$((centre - 195)) 47"
firstTodo="$((centre - 150)) 80"
note="$((centre + 120)) 100"

# Polls the second computer's store every 10 ms, up to 60 s, until `sql` answers 1; prints when.
arrival() { # sql
    local end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ]; do
        if [ "$(sqlite3 -readonly "$other" "$1" 2>/dev/null)" = 1 ]; then
            now
            return 0
        fi
        kill -0 "$app" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}
# The key `key` pressed in VumoNotch; adds the milliseconds until `sql` answers 1 in the second
# computer's store to the list named `times`.
timed() { # times key sql
    local -n into=$1
    local pressed at
    pressed=$(now)
    xdotool key "$2"
    at=$(arrival "$3") || fault "never in the second computer's store: $3"
    into+=("$(ms "$pressed" "$at")")
}
quoteSql() { echo "'${1//\'/\'\'}'"; }

added=() renamed=() noted=()
for run in $(seq "$RUNS"); do
    title="Figure $run"
    xdotool mousemove $composer click 1
    sleep 0.3
    xdotool type --delay 20 "$title"
    timed added Return "SELECT count(*) FROM SyncedTodo WHERE title = $(quoteSql "$title")"

    # The newest to-do is listed first; a click on its title begins the edit.
    sleep 1
    xdotool mousemove $firstTodo click 1
    sleep 0.3
    xdotool key End
    xdotool type --delay 20 " renamed"
    timed renamed Return "SELECT count(*) FROM SyncedTodo WHERE title = $(quoteSql "$title renamed")"

    sleep 1
    xdotool mousemove $note click 1
    sleep 0.3
    xdotool key ctrl+End
    [ "$run" = 1 ] || xdotool key Return
    line="Line $run"
    xdotool type --delay 20 "${line% *} "
    timed noted "${line##* }" "SELECT count(*) > 0 FROM SyncedNoteRevision WHERE text LIKE $(quoteSql "%$line%")"
    sleep 1
done
kill -0 "$app" 2>/dev/null || fault "VumoNotch ended"

report() { # what, times...
    local what=$1
    shift
    printf "%s\n" "$@" | sort -n | awk -v what="$what" '
        { v[NR] = $1 }
        END { printf "%s: median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n",
                     what, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR }'
}
echo "from the key in VumoNotch to the row in the other computer's store:"
report "two computers, a to-do added" "${added[@]}"
report "two computers, a to-do renamed" "${renamed[@]}"
report "two computers, a line appended to the note" "${noted[@]}"

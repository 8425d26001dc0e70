#!/usr/bin/env bash
# Figures of drops and quits that other parties could hold up, on the optimised VumoNotch among private
# peers. The main thread's longest stall (an outside ping it must answer) while a drag source that never
# hands its data over drags onto the notch and drops, and whether the drop ended with its message. Then
# a quit (SIGTERM) while To PDF works on a picture of 20000x20000 pixels: the time until the process has
# ended, whether anything is left in Pipelines/, and whether a launch one second after the quit runs.
# Usage: bench/drops/drop-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
DRAG_SOURCE="${DRAG_SOURCE:-$here/../../build/test/bin/vumo-drag-source}"
figures="$here/../support/figures.sh"
probe="$here/../support/main-thread-probe.py"
hung="$here/../../tests/support/hung-drag-source.py"
export build figures probe hung DRAG_SOURCE
exec "$here/../../tests/harness/vumo-test-env" --with=dbus,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"
work="$VUMO_TEST_RUNTIME/drops"
mkdir -p "$work"

startApp ""
centre=$(notchCentre)
sleep 3
"$probe" VumoNotch 12 20 >"$work/probe.txt" 2>&1 &
probing=$!
sleep 0.5
"$hung" VumoNotch "$centre" 10 3 >"$work/hung.txt" 2>&1 &
source=$!
wait $probing || true
echo "drag whose source never answers, entered and dropped: $(cat "$work/probe.txt")"
grep -q "finished refused" "$work/hung.txt" && echo "the source heard the drop refused" || echo "the source heard no end of the drop"
grep -q "never handed its data over" "$trace" && echo "the drop ended with its message" || echo "no message from the drop"
kill -TERM $source 2>/dev/null || true

if [ ! -x "$DRAG_SOURCE" ]; then
    echo "quit during a long file action: skipped, $DRAG_SOURCE is not built"
    exit 0
fi
/usr/bin/vips black "$work/huge.png" 20000 20000 --bands 3
xdotool mousemove "$centre" 700
# To PDF, the fourth of the eight lanes a picture offers over the armed notch 704 points wide.
dropOnLane "$work/huge.png" -44
sleep 1.5
pipelines="$XDG_DATA_HOME/Vumo/Pipelines"
old=$app
start=$(now)
kill -TERM $old
( sleep 1; VUMO_TRACE=1 exec "$build/bin/VumoNotch" >/dev/null 2>>"$work/second.log" ) &
second=$!
trap "kill -TERM $second 2>/dev/null || true; wait $second 2>/dev/null || true" EXIT
wait $old 2>/dev/null || true
echo "quit during To PDF of a 20000x20000 picture: ended after $(ms "$start" "$(now)") ms"
sleep 10
kill -0 $second 2>/dev/null && echo "a launch 1 s after the quit: runs" || echo "a launch 1 s after the quit: ended ($(tail -1 "$work/second.log"))"
left=$(find "$pipelines" -mindepth 1 2>/dev/null | wc -l)
echo "entries left in Pipelines/ after the quit: $left"
'

#!/usr/bin/env bash
# CPU (% of one core) and resident memory of the optimised VumoNotch with the camera mirror as its only
# Desk widget, on a virtual display with a private PipeWire camera (640x480 YUYV at 15 fps): idle
# before the mirror was ever shown, with the drawer open and the mirror live (the application, then
# the camera helper that reads the camera), and after the drawer closed again (the camera let go,
# the helper gone).
# Usage: bench/mirror/mirror-figures.sh <release build folder> [seconds per measurement]
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
seconds="${2:-20}"
figures="$here/../support/figures.sh"
export build seconds figures

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,camera,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
# Read whole before it is searched: grep -q would stop at the first match and, under pipefail, the
# link listing cut short would count as no link.
linked() { local links; links=$(pw-link -l 2>/dev/null) || true; [[ $links == *vumo-test-camera* ]]; }

startApp "\"enabledWidgets\": [\"mirror\"], \"widgetOrder\": [\"mirror\"]"
centre=$(notchCentre)
xdotool mousemove "$centre" 600
sleep 4
measure "idle, the mirror never shown" "$seconds"
echo "resident, the mirror never shown: $(residentMemory)"

# Opens the drawer and leaves the pointer over its header, where nothing reacts to it.
xdotool mousemove "$centre" 4 click 1
waitForState open
xdotool mousemove "$centre" 12
for _ in $(seq 1000); do linked && break; sleep 0.01; done
linked || { echo "the camera was never linked"; exit 1; }
sleep 3
measure "with the drawer open and the mirror live" "$seconds"
echo "resident, the mirror live: $(residentMemory)"
camera=$(pgrep -x vumo-camera | head -1 || true)
[ -n "$camera" ] || { echo "no camera helper runs while the mirror is live"; exit 1; }
(
    app=$camera
    measure "of the camera helper, the mirror live" "$seconds"
    echo "resident, the camera helper: $(residentMemory)"
)

xdotool mousemove "$centre" 600
xdotool key Escape
until [ "$(lastState)" != open ]; do sleep 0.01; done
for _ in $(seq 1000); do linked || break; sleep 0.01; done
linked && echo "the camera is still linked after the drawer closed"
sleep 1
pgrep -x vumo-camera >/dev/null && echo "the camera helper still runs after the drawer closed"
sleep 5
measure "with the drawer closed again" "$seconds"
echo "resident, the drawer closed again: $(residentMemory)"
'

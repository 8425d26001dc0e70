#!/usr/bin/env bash
# CPU and wake-ups of the optimised VumoNotch with the drawer open on the calendar, quick apps and
# clipboard widgets (the calendar's clock ticks every 30 s, the quick apps re-read their running
# marks every second), on a virtual display among private peers (Xvfb, PulseAudio, D-Bus and a
# private evolution-data-server); and with the drawer closed, for comparison.
# Usage: bench/deskinfo/desk-info-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
INFO_SECONDS="${INFO_SECONDS:-30}"
figures="$here/../support/figures.sh"
export build INFO_SECONDS figures

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11,eds -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"

# Four quick apps: three whose desktop entries the system has, and one it does not.
mkdir -p "$XDG_DATA_HOME/Vumo"
cat >"$XDG_DATA_HOME/Vumo/quickapps.json" <<"JSON"
[{"id": "6F1C2D3E-4A5B-4C6D-8E7F-101112131415", "bundleID": "mpv", "name": "mpv"},
 {"id": "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3", "bundleID": "gcr-viewer", "name": "Viewer"},
 {"id": "1A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D4", "bundleID": "pcmanfm-desktop-pref", "name": "Desktop"},
 {"id": "2A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D5", "bundleID": "org.vumo.Gone", "name": "Gone"}]
JSON
startApp "\"enabledWidgets\": [\"calendar\", \"quickApps\", \"clipboard\"], \"widgetOrder\": [\"calendar\", \"quickApps\", \"clipboard\"]"
centre=$(notchCentre)
# Three clips in the history.
for text in "first clip" "second clip" "third clip"; do
    printf "%s" "$text" | xclip -selection clipboard
    sleep 1.5
done
xdotool mousemove "$centre" 600
sleep 2
measure "drawer closed" "$INFO_SECONDS"

# Opens the drawer and leaves the pointer over its header, where nothing reacts to it.
xdotool mousemove "$centre" 4 click 1
waitForState open
sleep 1
xdotool mousemove "$centre" 12
sleep 2
measure "drawer open on the calendar, quick apps and clipboard" "$INFO_SECONDS"
[ "$(lastState)" = open ] || echo "(the drawer closed during the measurement: $(lastState))"
echo "resident memory: $(residentMemory)"
'

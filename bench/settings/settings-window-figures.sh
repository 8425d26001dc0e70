#!/usr/bin/env bash
# Figures of the optimised VumoNotch's settings window on a virtual display: the time from choosing
# "Settings…" in the notch's menu to the window's first frame (the first opening builds the scene,
# later ones build it again), and resident memory before the first opening, while open, after closing
# (Ctrl+W) and after five more openings and closings.
# Usage: bench/settings/settings-window-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
figures="$here/../support/figures.sh"
export build figures

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"
startApp ""
sleep 4
echo "resident memory before opening: $(residentMemory)"

settingsWindow() { xdotool search --onlyvisible --name "VumoNotch Settings" 2>/dev/null | head -1; }

# "Settings…" is the fourth entry of the notch'"'"'s menu: Open Desk, Keep Awake, Start Pomodoro.
openSettings() {
    local count
    count=$(grep -c "settings window: first frame" "$trace" || true)
    xdotool mousemove "$(notchCentre)" 4 click 3
    sleep 0.5
    xdotool key Down Down Down Down Return
    for _ in $(seq 500); do
        [ "$(grep -c "settings window: first frame" "$trace" || true)" -gt "$count" ] && break
        sleep 0.01
    done
    [ -n "$(settingsWindow)" ] || { echo "the settings window did not open"; exit 1; }
    grep "settings window: first frame" "$trace" | tail -1 | sed "s/.*first frame \([0-9.]*\) ms.*/\1/"
}

closeSettings() {
    local id
    id=$(settingsWindow)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + 500)) $((Y + 300)) click 1
    xdotool key ctrl+w
    for _ in $(seq 300); do
        [ -z "$(settingsWindow)" ] && return 0
        sleep 0.01
    done
    echo "the settings window did not close"; exit 1
}

echo "first opening to first frame: $(openSettings) ms"
sleep 2
echo "resident memory while open: $(residentMemory)"
closeSettings
sleep 2
echo "resident memory after closing: $(residentMemory)"
times=()
for _ in 1 2 3 4 5; do
    times+=("$(openSettings)")
    sleep 1
    closeSettings
    sleep 1
done
echo "later openings to first frame: ${times[*]} ms"
sleep 2
echo "resident memory after six openings and closings: $(residentMemory)"
'

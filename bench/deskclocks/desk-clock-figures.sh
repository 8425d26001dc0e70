#!/usr/bin/env bash
# CPU and wake-ups of the optimised VumoNotch with the drawer open on the Desk while a timer and a
# pomodoro run (both widgets redraw their time twice a second), on a virtual display among private
# peers (Xvfb, PulseAudio, D-Bus); and, for comparison, with the same Desk open and both idle.
# Usage: bench/deskclocks/desk-clock-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
CLOCK_SECONDS="${CLOCK_SECONDS:-30}"
figures="$here/../support/figures.sh"
export build CLOCK_SECONDS figures

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"

# Past the first launch, with the timer and the pomodoro on the Desk.
startApp "\"enabledWidgets\": [\"timer\", \"pomodoro\"]"
centre=$(notchCentre)

# Opens the drawer and leaves the pointer over its header, where nothing reacts to it.
xdotool mousemove "$centre" 4 click 1
waitForState open
sleep 1
xdotool mousemove "$centre" 12
sleep 1
measure "drawer open on an idle timer and pomodoro" "$CLOCK_SECONDS"

# The buttons are found as the accent-filled capsules of a screenshot: "Start focus" is the widest,
# the timer'"'"'s "Start" the rightmost of the others (the chosen preset chip lies left of it).
shot="$VUMO_TEST_RUNTIME/desk.png"
capsulesNow() { # width height x y of each, one a line
    import -window root -crop 100%x300+0+0 +repage "$shot"
    convert "$shot" -fuzz 3% -fill white -opaque "#EDE6DA" -fill black +opaque white \
        -define connected-components:verbose=true -define connected-components:area-threshold=100 \
        -connected-components 8 null: | awk "/srgb\(255,255,255\)/ { split(\$2, g, /[x+]/); print g[1], g[2], g[3], g[4] }"
}
capsules=$(capsulesNow)
startFocus=$(echo "$capsules" | sort -n -r | awk "NR == 1 { print \$3 + \$1 / 2, \$4 + \$2 / 2 }")
startTimer=$(echo "$capsules" | sort -n -r | awk "NR > 1 { print \$3 + \$1 / 2, \$4 + \$2 / 2 }" | sort -n -r | head -1)
[ -n "$startTimer" ] && [ -n "$startFocus" ] || { echo "the Start buttons were not found on the Desk: $capsules"; exit 1; }
xdotool mousemove $startTimer click 1
sleep 0.5
xdotool mousemove $startFocus click 1
sleep 0.5
xdotool mousemove "$centre" 12
sleep 1
[ "$(lastState)" = open ] || { echo "the drawer closed (last: $(lastState))"; exit 1; }
# Both Start buttons have gone: the timer lists its countdown, the pomodoro shows its controls.
running=$(capsulesNow)
for button in "$startTimer" "$startFocus"; do
    if echo "$running" | awk -v at="$button" "{ if ((\$3 + \$1 / 2) \" \" (\$4 + \$2 / 2) == at) found = 1 } END { exit !found }"; then
        echo "a Start button at $button is still shown"; exit 1
    fi
done
measure "drawer open on a running timer and a running pomodoro" "$CLOCK_SECONDS"
[ "$(lastState)" = open ] || echo "(the drawer closed during the measurement: $(lastState))"
echo "resident memory: $(residentMemory)"
'

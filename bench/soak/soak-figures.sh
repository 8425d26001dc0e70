#!/usr/bin/env bash
# Ten minutes of ordinary use, compressed: the optimised VumoNotch among private peers (Xvfb,
# PulseAudio, D-Bus with a UPower mock) while this script drives 10,000 events: volume steps, media
# keys, battery changes, track changes with artwork (mpv over MPRIS), clipboard copies, Tray drops
# (from the test build's drag source, when built) and drawer opens and closes over the Desk.
# Figures: resident memory at the start, after the first minute, at the end and at rest 5 s later (the
# growth after the first minute should stay under 5 MB), the largest mappings at the end and at rest,
# the main thread's longest stall (an outside ping that its event loop answers), and whether the
# application survived without a QML warning in its log.
# Every 1,000 events it says on standard error how far it is.
# Usage: bench/soak/soak-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
SOAK_SECONDS="${SOAK_SECONDS:-600}"
SOAK_EVENTS="${SOAK_EVENTS:-10000}"
DRAG_SOURCE="${DRAG_SOURCE:-$here/../../build/test/bin/vumo-drag-source}"
figures="$here/../support/figures.sh"
probe="$here/../support/main-thread-probe.py"
. "$figures"
mpris="$(mprisPlugin)"
[ -n "$mpris" ] || { echo "soak-figures: mpv-mpris is missing" >&2; exit 1; }
export build SOAK_SECONDS SOAK_EVENTS DRAG_SOURCE mpris figures probe

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"
work="$VUMO_TEST_RUNTIME/soak"
mkdir -p "$work"

/usr/bin/python3 -m dbusmock --system --template upower >/dev/null 2>&1 &
upower=$!
for _ in $(seq 500); do
    gdbus introspect --system -d org.freedesktop.UPower -o /org/freedesktop/UPower >/dev/null 2>&1 && break
    sleep 0.02
done
battery() { # state (1 charging, 2 discharging), percentage
    gdbus call --system -d org.freedesktop.UPower -o /org/freedesktop/UPower \
        -m org.freedesktop.DBus.Mock.SetupDisplayDevice 2 "$1" "$2" "$2" 100.0 10.0 3600 0 true battery 1 >/dev/null
}
battery 2 80

# Four short tones, each in a folder with its own cover, played in a loop over MPRIS.
makeAlbums "$work" 4 1200 30
/usr/bin/mpv --no-config --ao=null --vo=null --idle=no --loop-playlist=inf --script="$mpris" \
    --playlist="$work/playlist.txt" </dev/null >/dev/null 2>&1 &
player=$!

# Files for the Tray drops.
mkdir -p "$work/drops"
for i in $(seq 1 20); do echo "soak note $i" >"$work/drops/note-$i.txt"; done

startApp "\"enabledWidgets\": [\"media\", \"todos\", \"notes\", \"timer\", \"clipboard\"]"
trap "kill -TERM \$app \$player \$upower 2>/dev/null || true; wait \$app 2>/dev/null || true" EXIT
centre=$(notchCentre)
sleep 5

"$probe" VumoNotch "$SOAK_SECONDS" 100 >"$work/probe.txt" 2>&1 &
probing=$!
# Microseconds since the soak began, into `elapsed`. The pacing reads it once an event, so no process
# is started for it.
tick() { local t=$EPOCHREALTIME; elapsed=$((10#${t//[.,]/} - startMicros)); }
startMicros=0
tick
startMicros=$elapsed
startMemory=$(residentMemory)
minuteMemory=""

drop() {
    [ -x "$DRAG_SOURCE" ] || return 0
    dropOnTray "$work/drops/note-$((RANDOM % 20 + 1)).txt"
    xdotool mousemove "$centre" 700
}

events=0
drops=0
while [ "$events" -lt "$SOAK_EVENTS" ]; do
    case $((events % 10)) in
        0|5) pactl set-sink-volume @DEFAULT_SINK@ "$((RANDOM % 100))%" ;;
        1) xdotool key XF86AudioRaiseVolume ;;
        2) if [ $((events % 40)) -eq 2 ]; then battery $((RANDOM % 2 + 1)) $((RANDOM % 95 + 5)); else xdotool key XF86AudioLowerVolume; fi ;;
        3) if [ $((events % 50)) -eq 3 ]; then playerctl -p mpv next 2>/dev/null || true; else pactl set-sink-mute @DEFAULT_SINK@ toggle; fi ;;
        4) printf "soak clip %d" "$events" | xclip -selection clipboard ;;
        6) if [ $((events % 30)) -eq 6 ]; then xdotool mousemove "$centre" 4 click 1 mousemove "$centre" 12; fi ;;
        7) if [ $((events % 30)) -eq 7 ]; then sleep 0.4; xdotool mousemove "$centre" 700 key Escape; fi ;;
        8) if [ $((events % 400)) -eq 8 ]; then drop; drops=$((drops + 1)); else pactl set-sink-volume @DEFAULT_SINK@ +1%; fi ;;
        9) pactl set-sink-volume @DEFAULT_SINK@ -1% ;;
    esac
    events=$((events + 1))
    kill -0 "$app" 2>/dev/null || { echo "soak: VumoNotch ended after $events events"; exit 1; }
    tick
    if [ -z "$minuteMemory" ] && [ "$elapsed" -ge 60000000 ]; then minuteMemory=$(residentMemory); fi
    if [ $((events % 1000)) -eq 0 ]; then echo "soak: $events events, $((elapsed / 1000000)) s, $(residentMemory)" >&2; fi
    # Paced over the soak: ahead of time, wait; behind, go on at once.
    ahead=$((events * SOAK_SECONDS * 1000000 / SOAK_EVENTS - elapsed))
    if [ "$ahead" -gt 0 ]; then printf -v pause "%d.%06d" $((ahead / 1000000)) $((ahead % 1000000)); sleep "$pause"; fi
done
wait $probing || true
endMemory=$(residentMemory)
endMappings=$(mappings)
# The drawer gives the memory of its views back 2 s after it closes; the soak opens it more often.
xdotool mousemove "$centre" 700
sleep 5
restMemory=$(residentMemory)
restMappings=$(mappings)
minuteMemory="${minuteMemory:-$startMemory}"
tick
echo "soak: $events events ($drops Tray drops) over $((elapsed / 1000000)) s"
echo "resident memory: start $startMemory, after 1 min $minuteMemory, end $endMemory, at rest 5 s later $restMemory"
echo "largest mappings at the end:"
echo "$endMappings"
echo "largest mappings at rest:"
echo "$restMappings"
echo "$minuteMemory $endMemory" | awk "{ printf \"growth after the first minute: %.1f MB (budget < 5 MB)\n\", (\$3 - \$1) * 1.048576 }"
cat "$work/probe.txt"
warnings=$(grep -c -E "qrc:|\.qml:[0-9]+" "$trace" || true)
kill -0 "$app" 2>/dev/null && alive=yes || alive=no
echo "application alive at the end: $alive; QML warnings in its log: $warnings"
grep -E "qrc:|\.qml:[0-9]+" "$trace" | head -5 || true
'

#!/usr/bin/env bash
# Figures of the optimised VumoNotch on a virtual display among private peers (Xvfb, PulseAudio, D-Bus,
# and a private evolution-data-server, so the calendar store is open throughout):
# start to first panel shown, CPU used and wake-ups over 60 s idle, resident memory, the time from a
# volume change (pactl) to the sound pill being presented, CPU and wake-ups while mpv plays through
# the now-playing helper (the closed notch animating its waveform) and while it is paused, and resident
# memory while mpv plays a file with a 3000 px album cover beside it, CPU idle once more with the
# buddy shown, CPU with the Desk held open, resident memory with two screens, with 500 Tray items, and
# after the first file (a text file, a picture, a PDF) dropped on the Tray's lane, drawer closed again,
# when the test build's drag source is built.
# Usage: bench/app/application-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
IDLE_SECONDS="${IDLE_SECONDS:-60}"
MEDIA_SECONDS="${MEDIA_SECONDS:-30}"
DRAG_SOURCE="${DRAG_SOURCE:-$here/../../build/test/bin/vumo-drag-source}"
figures="$here/../support/figures.sh"
. "$figures"
mpris="$(mprisPlugin)"
[ -n "$mpris" ] || { echo "application-figures: mpv-mpris is missing" >&2; exit 1; }
export build IDLE_SECONDS MEDIA_SECONDS DRAG_SOURCE mpris figures

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11,eds -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"

# A user past the first launch: onboarding was completed and does not open.
settings="$XDG_CONFIG_HOME/Vumo/defaults.json"
mkdir -p "$(dirname "$settings")"
echo "{\"hasCompletedOnboarding\": true}" >"$settings"

# Every line the application writes to standard error, stamped when it arrives.
start=$(now)
VUMO_TRACE=1 "$build/bin/VumoNotch" >/dev/null 2> >(while IFS= read -r line; do echo "$(now) $line"; done >>"$trace") &
app=$!
trap "kill -TERM $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT

waitForWindow
shown=$(now)
echo "start to first panel shown: $(ms "$start" "$shown") ms"

# Waits up to 10 s for the player to report the status.
waitForStatus() { # Playing or Paused
    for _ in $(seq 1000); do
        [ "$(playerctl status 2>/dev/null || true)" = "$1" ] && return 0
        sleep 0.01
    done
    echo "the player never reported $1"; exit 1
}

# Let the launch settle (Bluetooth joins after 3 s), then measure a quiet minute.
sleep 4
measure idle "$IDLE_SECONDS"
echo "resident memory: $(residentMemory)"

# Each change waits for the previous pill to close, so every one is a fresh presentation.
latencies=()
for level in 20 45 70 35 60; do
    count=$(grep -c "state activity" "$trace" || true)
    sent=$(now)
    pactl set-sink-volume @DEFAULT_SINK@ "$level%"
    for _ in $(seq 500); do
        [ "$(grep -c "state activity" "$trace" || true)" -gt "$count" ] && break
        sleep 0.005
    done
    line=$(grep "state activity" "$trace" | tail -1)
    latencies+=("$(ms "$sent" "${line%% *}")")
    sleep 2.5
done
printf "%s\n" "${latencies[@]}" | sort -n | awk "{ v[NR] = \$1 } END { printf \"volume change to pill presented: median %.1f ms, min %.1f ms, max %.1f ms over %d changes\n\", v[int((NR + 1) / 2)], v[1], v[NR], NR }"

# From the sound server telling of a new volume to the first notch frame that shows it, measured inside
# the application ("event to pixels" on its trace): 60 steps while the pill shows.
seen=$(grep -c "event to pixels" "$trace" || true)
for step in $(seq 60); do
    pactl set-sink-volume @DEFAULT_SINK@ "$((20 + step % 50))%"
    sleep 0.1
done
sleep 1
grep "event to pixels" "$trace" | tail -n +"$((seen + 1))" | awk "{ print \$(NF - 1) }" | sort -n |
    awk "{ v[NR] = \$1 } END { if (NR == 0) { print \"volume event to pixels, in process: none traced\"; exit } i = int(NR * 0.99); if (i < NR * 0.99) i++; printf \"volume event to pixels, in process: median %.1f ms, 99th percentile %.1f ms over %d events\n\", v[int((NR + 1) / 2)], v[i], NR }"
sleep 2.5

# A looping tone in mpv, reported over MPRIS: the closed notch shows the moving waveform beside the art.
/usr/bin/mpv --no-config --ao=null --vo=null --idle=no --loop=inf --script="$mpris" \
    --force-media-title="Bench Tone" "av://lavfi:sine=frequency=440" </dev/null >/dev/null 2>&1 &
player=$!
trap "kill -TERM $player $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT
waitForStatus Playing
sleep 3
measure "playing, notch closed" "$MEDIA_SECONDS"
# The paused pill shows for the inactivity timeout (10 s), then the notch rests.
playerctl pause
waitForStatus Paused
sleep 1
measure "paused, pill shown" 8
sleep 3
measure "paused, notch at rest" "$MEDIA_SECONDS"

# A 3000 px cover (about 2.7 MB of JPEG) beside a short tone file: mpv-mpris names it as a file URL
# that the helper reads and hands on in base64.
kill -TERM $player 2>/dev/null || true
wait $player 2>/dev/null || true
album="$VUMO_TEST_RUNTIME/album"
mkdir -p "$album"
/usr/bin/convert -seed 1 -size 3000x3000 plasma:fractal -quality 91 "$album/cover.jpg"
/usr/bin/mpv --no-config --ao=null --vo=null "av://lavfi:sine=frequency=440:duration=5" \
    --o="$album/tone.ogg" </dev/null >/dev/null 2>&1
/usr/bin/mpv --no-config --ao=null --vo=null --idle=no --loop=inf --script="$mpris" \
    "$album/tone.ogg" </dev/null >/dev/null 2>&1 &
player=$!
trap "kill -TERM $player $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT
waitForStatus Playing
sleep 5
echo "resident memory while a 3000 px cover plays: $(residentMemory)"

# Again with the buddy switched on: it hangs below the resting notch and breathes.
kill -TERM $player $app 2>/dev/null || true
wait $app 2>/dev/null || true
startApp "\"buddyEnabled\": true"
sleep 4
measure "idle, buddy shown" "$IDLE_SECONDS"

# The Desk held open under the pointer: its widgets and clocks run.
xdotool mousemove "$(notchCentre)" 4 click 1
waitForState open
xdotool mousemove "$(notchCentre)" 12
sleep 2
measure "Desk open" "$MEDIA_SECONDS"
xdotool mousemove "$(notchCentre)" 600 key Escape

# Two screens: a second monitor on the right half of the virtual screen gets a notch of its own.
kill -TERM $app 2>/dev/null || true
wait $app 2>/dev/null || true
xrandr --setmonitor vumo-right 756/200x982/260+756+0 none >/dev/null
startApp ""
for _ in $(seq 1000); do
    [ "$(xdotool search --onlyvisible --class VumoNotch | wc -l)" -ge 2 ] && break
    sleep 0.01
done
sleep 5
echo "resident memory with two screens: $(residentMemory)"
kill -TERM $app 2>/dev/null || true
wait $app 2>/dev/null || true
xrandr --delmonitor vumo-right >/dev/null

# 500 Tray items (photos, screenshots and text files), added at launch, drawer closed.
items="$VUMO_TEST_RUNTIME/tray-items"
mkdir -p "$items"
/usr/bin/convert -seed 3 -size 1600x1200 plasma:fractal -quality 85 "$items/photo-base.jpg"
/usr/bin/convert -seed 4 -size 1200x800 plasma:fractal "$items/screen-base.png"
for i in $(seq -w 1 500); do
    case $((10#$i % 3)) in
        0) cp "$items/photo-base.jpg" "$items/photo-$i.jpg" ;;
        1) cp "$items/screen-base.png" "$items/screen-$i.png" ;;
        2) echo "Tray note $i" >"$items/note-$i.txt" ;;
    esac
done
rm "$items/photo-base.jpg" "$items/screen-base.png"
VUMO_SEED_TRAY="$items" startApp ""
sleep 10
echo "resident memory with 500 Tray items: $(residentMemory)"

# The first file dropped on the Tray, each kind in a fresh session with an empty Tray, a Desk of five
# widgets and a tone playing: the drawer opens on the Tray, then closes and hands back its memory.
[ -x "$DRAG_SOURCE" ] || { echo "resident memory after the first Tray drop: skipped (no drag source built)"; exit 0; }
kill -TERM $app 2>/dev/null || true
wait $app 2>/dev/null || true
drops="$VUMO_TEST_RUNTIME/drops"
mkdir -p "$drops"
echo "A plain note" >"$drops/note.txt"
/usr/bin/convert -seed 5 -size 1200x800 plasma:fractal "$drops/screen.png"
/usr/bin/python3 "$(dirname "$figures")/one-page-pdf.py" "$drops/page.pdf"
/usr/bin/mpv --no-config --ao=null --vo=null --idle=no --loop=inf --script="$mpris" \
    --force-media-title="Bench Tone" "av://lavfi:sine=frequency=440" </dev/null >/dev/null 2>&1 &
player=$!
for file in note.txt screen.png page.pdf; do
    find "$XDG_DATA_HOME" -maxdepth 2 -type d -name Tray -exec rm -rf {} +
    startApp "\"enabledWidgets\": [\"media\", \"todos\", \"notes\", \"timer\", \"clipboard\"]"
    trap "kill -TERM \$app \$player 2>/dev/null || true; wait \$app 2>/dev/null || true" EXIT
    centre=$(notchCentre)
    sleep 5
    before=$(residentMemory)
    dropOnTray "$drops/$file"
    sleep 1.2
    xdotool mousemove "$centre" 700 key Escape
    # The drawer hands its memory back 2 s after it has closed.
    sleep 8
    echo "resident memory after the first Tray drop of $file: $(residentMemory) (before it: $before)"
    kill -TERM $app 2>/dev/null || true
    wait $app 2>/dev/null || true
done
'

#!/usr/bin/env bash
# Resident memory of the optimised VumoNotch with one screen, on a virtual display among private
# peers (Xvfb, PulseAudio, D-Bus and a private evolution-data-server): idle with the drawer closed,
# with the drawer open on each of three Desks (a timer and a pomodoro; the calendar, four quick apps
# and a clipboard of three clips; the media widget while mpv plays), 5 s after the drawer closed
# again, and 5 s after a burst of volume pills; each state with its largest mappings. The budget is
# 80 MB (76.3 MiB).
# Usage: bench/memory/memory-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
MAPPINGS="${MAPPINGS:-8}"
figures="$here/../support/figures.sh"
. "$figures"
mpris="$(mprisPlugin)"
[ -n "$mpris" ] || { echo "memory-figures: mpv-mpris is missing" >&2; exit 1; }
export build MAPPINGS mpris figures

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11,eds -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"

# Resident memory in MiB and in MB.
resident() {
    awk "/^VmRSS/ { printf \"%.1f MiB (%.1f MB)\", \$2 / 1024, \$2 * 1024 / 1e6 }" /proc/$app/status
}
report() { # state
    echo "$1: $(resident)"
    mappings
}

# Opens the drawer and leaves the pointer over its header, where nothing reacts to it.
openDrawer() {
    xdotool mousemove "$centre" 4 click 1
    waitForState open
    xdotool mousemove "$centre" 12
    sleep 3
}
# Escape closes the drawer; the notch hands back what the drawer held a little after it closed.
closeDrawer() {
    xdotool mousemove "$centre" 600
    xdotool key Escape
    until [ "$(lastState)" != open ]; do sleep 0.01; done
    sleep 5
}

# Forty volume steps a tenth of a second apart, each a pill; then 5 s at rest.
volumeBurst() {
    local i
    for i in $(seq 40); do
        pactl set-sink-volume @DEFAULT_SINK@ "$((20 + i))%"
        sleep 0.1
    done
    sleep 5
}

# One launch per Desk: idle, drawer open, drawer closed again, and at rest after a burst of pills.
measureDesk() { # widgets (a JSON list), what they are, a command run once the notch shows, the state then
    : >"$trace"
    startApp "\"enabledWidgets\": $1, \"widgetOrder\": $1"
    centre=$(notchCentre)
    xdotool mousemove "$centre" 600
    $3
    sleep 4
    report "$4, drawer closed"
    openDrawer
    report "drawer open on $2"
    closeDrawer
    report "drawer closed again after $2"
    volumeBurst
    report "5 s after 40 volume changes"
    kill -TERM "$app"
    wait "$app" 2>/dev/null || true
}

# Four quick apps, three whose desktop entries the system has and one it does not, and three clips.
fillInfoDesk() {
    local text
    for text in "first clip" "second clip" "third clip"; do
        printf "%s" "$text" | xclip -selection clipboard 2>/dev/null
        sleep 1.5
    done
}
mkdir -p "$XDG_DATA_HOME/Vumo"
cat >"$XDG_DATA_HOME/Vumo/quickapps.json" <<"JSON"
[{"id": "6F1C2D3E-4A5B-4C6D-8E7F-101112131415", "bundleID": "mpv", "name": "mpv"},
 {"id": "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3", "bundleID": "gcr-viewer", "name": "Viewer"},
 {"id": "1A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D4", "bundleID": "pcmanfm-desktop-pref", "name": "Desktop"},
 {"id": "2A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D5", "bundleID": "org.vumo.Gone", "name": "Gone"}]
JSON

# mpv plays a 440 Hz tone of 120 s whose INFO chunk names its title and artist.
tone="$VUMO_TEST_RUNTIME/tone.wav"
/usr/bin/python3 - "$tone" <<"PY"
import math, struct, sys
rate = 8000
def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")
samples = bytes(int(128 + 60 * math.sin(2 * math.pi * 440 * i / rate)) for i in range(rate * 120))
info = b"INFO" + chunk(b"INAM", b"Bench Tone\0") + chunk(b"IART", b"Bench Band\0")
body = b"WAVE" + chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)) + chunk(b"LIST", info) + chunk(b"data", samples)
open(sys.argv[1], "wb").write(chunk(b"RIFF", body))
PY
player=
play() {
    /usr/bin/mpv --no-config --ao=null --vo=null --idle=no --script="$mpris" "$tone" </dev/null >/dev/null 2>&1 &
    player=$!
    trap "kill -TERM $player $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT
    waitForState activity
}

measureDesk "[\"timer\", \"pomodoro\"]" "a timer and a pomodoro" : idle
measureDesk "[\"calendar\", \"quickApps\", \"clipboard\"]" "the calendar, quick apps and clipboard" fillInfoDesk \
    "idle with three clips"
measureDesk "[\"media\"]" "the media widget while mpv plays" play "mpv playing"
'

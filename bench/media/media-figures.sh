#!/usr/bin/env bash
# CPU and wake-ups of the optimised VumoNotch while mpv plays a tagged two-minute tone, on a virtual
# display among private peers (Xvfb, PulseAudio, D-Bus): with the drawer closed (the now-playing pill),
# with the drawer open on the media widget, and with the expanded now-playing card shown.
# Usage: bench/media/media-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
MEDIA_SECONDS="${MEDIA_SECONDS:-30}"
figures="$here/../support/figures.sh"
. "$figures"
mpris="$(mprisPlugin)"
[ -n "$mpris" ] || { echo "media-figures: mpv-mpris is missing" >&2; exit 1; }
export build MEDIA_SECONDS mpris figures

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"

# A 440 Hz tone of 120 s whose INFO chunk names its title and artist.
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

# Past the first launch, with the media widget on the Desk.
startApp "\"enabledWidgets\": [\"media\"]"
centre=$(notchCentre)
xdotool mousemove "$centre" 600

/usr/bin/mpv --no-config --ao=null --vo=null --idle=no --script="$mpris" "$tone" </dev/null >/dev/null 2>&1 &
player=$!
trap "kill -TERM $player $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT
waitForState activity
sleep 3
measure "playing, drawer closed" "$MEDIA_SECONDS"

xdotool mousemove "$centre" 4 click 1
waitForState open
sleep 2
measure "playing, drawer open on the media widget" "$MEDIA_SECONDS"

# Escape closes the drawer; the pointer back over the pill expands it into the card.
xdotool mousemove "$centre" 600
xdotool key Escape
waitForState activity
sleep 1
xdotool mousemove "$centre" 10
waitForState activityExpanded
sleep 2
measure "playing, expanded card shown" "$MEDIA_SECONDS"
[ "$(lastState)" = activityExpanded ] || echo "(the card closed during the measurement: $(lastState))"
'

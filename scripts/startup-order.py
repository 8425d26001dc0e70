#!/usr/bin/env python3
"""The order in which the optimised application's functions are laid out.

The kernel maps a program's code in 64 KiB groups around each page it runs, so a start-up that runs a
few functions in every part of the binary keeps the whole binary resident, though the notch at rest
runs little of it. The optimised build therefore places the functions that run from start-up to rest
first, side by side, then those that a day's pills add (volume, the volume keys, a copy, music with
its cover and a change of track), then those that opening the drawer adds (the Desk with its default
widgets, and the Tray with a file pasted onto it), then those that a Desk of the user's own choosing
adds (the other widgets, and a media widget with no player), in the order this script writes to
src/VumoNotch/app/startup-order.txt. What none of them runs (error paths, the settings window, the
file actions) comes after, out of the way of the code that runs every day.

  startup-order.py record [BINARY]   runs the optimised application under Callgrind in the test
                                     environment (a virtual X display, a private D-Bus, PulseAudio and
                                     the calendar store) from start to rest, then through the pills,
                                     then opens the drawer, pastes a picture onto the Tray and closes
                                     it again; then twice more from start to an open drawer, with
                                     other widgets chosen and no player; and writes the list anew
                                     (default binary: build/release/bin/VumoNotch)
  startup-order.py check BINARY      fails when the list is stale (fewer than 3 in 4 of its functions
                                     are in the binary) or the binary was not laid out by it
"""

import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ORDER_FILE = os.path.join(ROOT, "src/VumoNotch/app/startup-order.txt")
TEST_ENV = os.path.join(ROOT, "tests/harness/vumo-test-env")
# The figure scripts' shell helpers: the player's plugin and the tones with covers it plays.
FIGURES = os.path.join(ROOT, "bench/support/figures.sh")
# Under Callgrind the notch shows after some seconds; half a minute at rest after that adds what the tick
# and its timers run. The first dump holds start-up and rest; in the everyday run the second holds the
# pills and the third the drawer's turn, in a run of other widgets the second holds the drawer's turn.
# Each step is given ample time, as the application runs some fifty times slower than usual.
START = r"""
set -euo pipefail
mkdir -p "$XDG_CONFIG_HOME/Vumo"
echo "{\"hasCompletedOnboarding\": true$SETTINGS}" >"$XDG_CONFIG_HOME/Vumo/defaults.json"
valgrind --tool=callgrind --demangle=no --dump-instr=no --callgrind-out-file="$OUT/callgrind.out" \
    "$BINARY" >/dev/null 2>"$OUT/valgrind.log" &
app=$!
trap 'kill -KILL $app 2>/dev/null || true' EXIT
for _ in $(seq 300); do
    xdotool search --onlyvisible --class VumoNotch >/dev/null 2>&1 && break
    sleep 0.5
done
window=$(xdotool search --onlyvisible --class VumoNotch | head -1) || { echo "the notch never showed"; exit 1; }
sleep 30
callgrind_control --dump=rest "$app" >/dev/null 2>&1
eval "$(xdotool getwindowgeometry --shell "$window")"
centre=$((X + WIDTH / 2))
"""
# The drawer closes, and its turn ends the profile and the application.
CLOSE = r"""
xdotool mousemove "$centre" 600 key Escape
sleep 15
callgrind_control --dump=drawer "$app" >/dev/null 2>&1
kill -TERM $app
wait $app 2>/dev/null || true
"""
EVERYDAY = START + r"""
# Two tracks, each in a folder with its cover, played over MPRIS.
. "$FIGURES"
mpris=$(mprisPlugin)
[ -n "$mpris" ] || { echo "mpv-mpris is not installed: run make deps-test"; exit 1; }
makeAlbums "$OUT" 2 600 120
/usr/bin/mpv --no-config --ao=null --vo=null --idle=no --script="$mpris" --playlist="$OUT/playlist.txt" \
    </dev/null >/dev/null 2>&1 &
player=$!
trap 'kill -KILL $app $player 2>/dev/null || true' EXIT
sleep 15
for step in "pactl set-sink-volume @DEFAULT_SINK@ 40%" "xdotool key XF86AudioRaiseVolume" \
    "xdotool key XF86AudioLowerVolume" "pactl set-sink-mute @DEFAULT_SINK@ toggle" \
    "pactl set-sink-mute @DEFAULT_SINK@ toggle" "playerctl -p mpv next"; do
    $step
    sleep 5
done
printf 'a copied line' | xclip -selection clipboard
sleep 10
callgrind_control --dump=pills "$app" >/dev/null 2>&1
/usr/bin/convert -size 640x480 gradient:orange-purple "$OUT/photo.png"
printf 'file://%s\r\n' "$OUT/photo.png" | xclip -selection clipboard -t text/uri-list -i
xdotool mousemove "$centre" 4 click 1
sleep 20
xdotool mousemove "$centre" 12 key ctrl+v
sleep 20
""" + CLOSE
# The Desk with other widgets than its default ones: start, rest, a copy for the clipboard's history and
# one opening of the drawer.
WIDGETS = START + r"""
printf 'a copied line' | xclip -selection clipboard
sleep 10
xdotool mousemove "$centre" 4 click 1
sleep 20
""" + CLOSE
# The widgets the Desk does not show until the user enables them, in sets that each fit an open Desk
# (the mirror needs a camera, which the test environment does not have), and the media widget with no
# player running, when it offers to start one.
OTHER_WIDGETS = [["media", "calendar", "quickApps", "audioDevice"], ["notes", "clipboard", "timer", "shortcuts"]]


def text_symbols(binary):
    """(address, size, name) of every function the binary defines."""
    out = subprocess.run(["nm", "-S", "--defined-only", binary], capture_output=True, text=True,
                         check=True).stdout
    symbols = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwW":
            symbols.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    return symbols


def executed(binary, profile):
    """The names of the binary's functions that Callgrind saw run in one dump."""
    names = set()
    pattern = re.compile(r"^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$")
    objects, functions, current = {}, {}, None
    with open(profile, errors="replace") as lines:
        for line in lines:
            match = pattern.match(line.rstrip("\n"))
            if not match:
                continue
            kind, key, name = match.groups()
            table = objects if kind in ("ob", "cob") else functions
            if name is not None:
                table[key] = name
            if kind == "ob":
                current = objects.get(key)
            elif kind == "fn" and current == binary:
                names.add(functions[key])
    return names


def run(binary, script, settings, count):
    """The functions of the binary that each of the run's `count` dumps saw run, in the order taken."""
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, OUT=out, BINARY=binary, FIGURES=FIGURES, SETTINGS=settings)
        subprocess.run([TEST_ENV, "--with=dbus,pulse,x11,eds", "--", "bash", "-c", script], env=env,
                       check=True)
        # The dumps are numbered in the order they were taken. The unnumbered last part, the
        # application's ending, is left out.
        dumps = sorted((name for name in os.listdir(out) if re.fullmatch(r"callgrind\.out\.\d+", name)),
                       key=lambda name: int(name.rsplit(".", 1)[1]))
        if len(dumps) != count:
            sys.exit(f"expected {count} dumps of the profile, found {len(dumps)}")
        return [executed(binary, os.path.join(out, name)) for name in dumps]


def record(binary):
    binary = os.path.abspath(binary)
    rest, pills, drawer = run(binary, EVERYDAY, "", 3)
    widgets = set()
    for names in OTHER_WIDGETS:
        members = json.dumps(names)
        settings = f', "enabledWidgets": {members}, "widgetOrder": {members}'
        widgets |= set().union(*run(binary, WIDGETS, settings, 2))
    defined = {name for _, _, name in text_symbols(binary)}
    first = sorted(rest & defined)
    second = sorted((pills - rest) & defined)
    then = sorted((drawer - rest - pills) & defined)
    last = sorted((widgets - rest - pills - drawer) & defined)
    if not first:
        sys.exit("no function of the application was seen to run")
    with open(ORDER_FILE, "w") as file:
        file.write("\n".join(first + second + then + last) + "\n")
    print(f"{len(first)} functions from start to rest, {len(second)} more for the pills, {len(then)} "
          f"more for the drawer and {len(last)} more for the other widgets written to "
          f"{os.path.relpath(ORDER_FILE, ROOT)}")


def check(binary):
    with open(ORDER_FILE) as file:
        listed = {line.strip() for line in file if line.strip()}
    symbols = text_symbols(binary)
    found = [(address, size) for address, size, name in symbols if name in listed]
    present = len(listed & {name for _, _, name in symbols})
    if present * 4 < len(listed) * 3:
        sys.exit(f"only {present} of the {len(listed)} functions in the start-up order are in "
                 f"{binary}: run `make startup-order` to record it anew")
    # Laid out by the list, its functions fill the start of the code with little else between them.
    start = min(address for address, _, _ in symbols)
    end = max(address + size for address, size in found)
    size = sum(size for _, size in found)
    if end - start > 1.5 * size:
        sys.exit(f"the start-up functions of {binary} are spread over {(end - start) // 1024} KiB for "
                 f"{size // 1024} KiB of code: it was not linked in the start-up order")
    print(f"start-up order: {present} of {len(listed)} functions, {size // 1024} KiB at the start of the code")


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "record":
        record(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build/release/bin/VumoNotch"))
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

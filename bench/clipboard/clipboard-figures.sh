#!/usr/bin/env bash
# Figures of the clipboard on a private X server. First the history alone (vumo-clipboard-run): the main
# thread's longest stall and the resident memory while it takes in 30 MB of text, a 4K photograph and
# a copy whose owner never answers, polled every 0.5 s as the application polls it. Then the real
# VumoNotch with its drawer open on the Desk, whose to-do composer is a text field: the longest stall of
# its main thread (an outside ping it must answer) at each of those copies, and at Ctrl+V on the open
# notch while the owner never answers; its resident memory idle, after the 4K copy and a minute later.
# Usage: bench/clipboard/clipboard-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/vumo-clipboard-run bin/VumoNotch
run="$build/bench/vumo-clipboard-run"
"$here/../../tests/harness/vumo-test-env" --with=x11 -- env QT_QPA_PLATFORM=xcb "$run"

figures="$here/../support/figures.sh"
probe="$here/../support/main-thread-probe.py"
hung="$here/../support/hung-clipboard-owner.py"
export build figures probe hung
exec "$here/../../tests/harness/vumo-test-env" --with=dbus,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"
work="$VUMO_TEST_RUNTIME/clipboard"
mkdir -p "$work"
awk "BEGIN { while (n < 30000000) { print \"A line of copied text, long enough to be like a log file lines.\"; n += 66 } }" >"$work/huge.txt"
/usr/bin/convert -seed 4 -size 3840x2160 plasma:fractal "$work/photo.png"

startApp "\"enabledWidgets\": [\"todos\", \"clipboard\"], \"widgetOrder\": [\"todos\", \"clipboard\"]"
owner=""
trap "kill -TERM \$app \$owner 2>/dev/null || true; wait \$app 2>/dev/null || true" EXIT
centre=$(notchCentre)
sleep 3
# Clicked open, the drawer shows the Desk and its text fields.
openDrawerByClick
sleep 2
echo "resident memory idle with the Desk open: $(residentMemory)"

# Runs `seconds` of pings while the commands after it run, then prints the longest answer.
stall() { # what, seconds, command...
    local what="$1" seconds="$2"
    shift 2
    "$probe" VumoNotch "$seconds" 20 >"$work/probe.txt" 2>&1 &
    local probing=$!
    sleep 0.5
    "$@"
    wait $probing || true
    echo "$what: $(cat "$work/probe.txt")"
}
take() { # type, file
    [ -n "$owner" ] && kill -TERM "$owner" 2>/dev/null || true
    xclip -selection clipboard -t "$1" -i "$2" -quiet >/dev/null 2>&1 &
    owner=$!
}
takeHung() {
    [ -n "$owner" ] && kill -TERM "$owner" 2>/dev/null || true
    "$hung" >"$work/hung.txt" &
    owner=$!
    until grep -q owned "$work/hung.txt"; do sleep 0.05; done
}
pasteKey() { sleep 2; xdotool key ctrl+v; }

stall "30 MB text copied" 8 take UTF8_STRING "$work/huge.txt"
stall "4K picture copied" 10 take image/png "$work/photo.png"
echo "resident memory after the 4K copy: $(residentMemory)"
sleep 60
echo "resident memory a minute later: $(residentMemory)"
stall "copy by an owner that never answers" 8 takeHung
stall "Ctrl+V on the open notch, the owner never answering" 16 pasteKey
grep -q "Couldn.t paste" "$trace" && echo "the paste gave up with its message" || echo "no message from the paste"
kill -0 "$app" 2>/dev/null && echo "application alive at the end: yes" || echo "application alive at the end: no"
'

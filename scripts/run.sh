#!/usr/bin/env bash
# Starts the optimised VumoNotch on the user's X11 display. Without a display it starts a virtual one
# (Xvfb) first and says how to look at it, so the application always runs. Stop it with Ctrl-C.
# Usage: scripts/run.sh <release build folder>
set -euo pipefail
build="${1:-build/release}"
app="$build/bin/VumoNotch"
[ -x "$app" ] || { echo "run: $app is missing; build it with 'make build-release'" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "run: VumoNotch on display $DISPLAY"
    exec "$app"
fi

# No reachable display: a private virtual one, removed again when the application ends. It runs in a
# session of its own, so that Ctrl-C reaches only the application, which then shuts down on a live
# display.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/vumo-run.XXXXXX")
setsid Xvfb -displayfd 3 -screen 0 1512x982x24 -nolisten tcp 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$runtime"; }
trap cleanup EXIT
for _ in $(seq 200); do [ -s "$runtime/display" ] && break; sleep 0.05; done
[ -s "$runtime/display" ] || { echo "run: Xvfb did not start:" >&2; cat "$runtime/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$runtime/display")"

cat <<INFO
run: no X11 display found, so VumoNotch runs on the virtual display $DISPLAY (1512x982).
run: look at it from another terminal with
run:     DISPLAY=$DISPLAY import -window root vumo.png
run: and change the volume there to see a pill, e.g.
run:     pactl set-sink-volume @DEFAULT_SINK@ +5%
INFO
"$app" &
app_pid=$!
trap 'kill -TERM "$app_pid" 2>/dev/null || true' INT TERM
status=0
wait "$app_pid" || status=$?
# A signal interrupts the first wait; wait again for the application's own exit.
if kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid" || status=$?; fi
exit "$status"

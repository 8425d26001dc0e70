#!/usr/bin/env bash
# Starts the optimised VumoNotch on the user's X11 display. Without a display it starts what a desktop
# session would give it, all private to this run and stopped again when the application ends: a
# runtime folder (XDG_RUNTIME_DIR), a virtual display (Xvfb), a session bus and a sound server with
# one silent output. It then says how to look at the display and how to change the volume there.
# Stop it with Ctrl-C.
# Usage: scripts/run.sh <release build folder>
set -euo pipefail
build="${1:-build/release}"
app="$build/bin/VumoNotch"
[ -x "$app" ] || { echo "run: $app is missing; build it with 'make build-release'" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "run: VumoNotch on display $DISPLAY"
    exec "$app"
fi

# No reachable display. mktemp makes the folder 0700, as a runtime folder must be.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/vumo-run.XXXXXX")
pids=()
cleanup() {
    if [ -f "$runtime/pulse/pid" ]; then kill "$(cat "$runtime/pulse/pid")" 2>/dev/null || true; fi
    if [ ${#pids[@]} -gt 0 ]; then kill "${pids[@]}" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
    echo "run: $1 did not start:" >&2
    cat "$runtime/$2" >&2 2>/dev/null
    exit 1
}
export XDG_RUNTIME_DIR="$runtime"
unset PULSE_SERVER

# Each peer runs in a session of its own, so that Ctrl-C reaches only the application, which then
# shuts down while its display, bus and sound server are still there.
setsid Xvfb -displayfd 3 -screen 0 1512x982x24 -nolisten tcp 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
pids+=("$!")
for _ in $(seq 200); do [ -s "$runtime/display" ] && break; sleep 0.05; done
[ -s "$runtime/display" ] || fail Xvfb xvfb.log
export DISPLAY=":$(cat "$runtime/display")"

dbus-daemon --session --fork --nopidfile --address="unix:path=$runtime/bus" --print-pid=3 \
    3>"$runtime/bus.pid" >"$runtime/bus.log" 2>&1 || fail dbus-daemon bus.log
pids+=("$(cat "$runtime/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"

# Without default.pa (-n) it probes no sound card; its cookie and state stay in the runtime folder.
mkdir -p "$runtime/pulse-home"
HOME="$runtime/pulse-home" pulseaudio --daemonize=yes -n --exit-idle-time=-1 \
    --log-target=file:"$runtime/pulse.log" \
    --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-null-sink sink_name=virtual sink_properties=device.description=\"Silent\\ Output\"" \
    </dev/null >/dev/null 2>&1 || fail pulseaudio pulse.log
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info >/dev/null 2>&1 || fail pulseaudio pulse.log

cat <<INFO
run: no X11 display found, so VumoNotch runs in a session of its own: the virtual display $DISPLAY
run: (1512x982), a session bus and a sound server with one silent output, under $runtime.
run: Look at it from another terminal with
run:     DISPLAY=$DISPLAY import -window root vumo.png
run: and change the volume there to see a pill, e.g.
run:     PULSE_SERVER=unix:$runtime/pulse/native pactl set-sink-volume @DEFAULT_SINK@ +5%
INFO
"$app" &
app_pid=$!
trap 'kill -TERM "$app_pid" 2>/dev/null || true' INT TERM
status=0
wait "$app_pid" || status=$?
# A signal interrupts the first wait; wait again for the application's own exit.
if kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid" || status=$?; fi
exit "$status"

#!/usr/bin/env bash
# Recovery of the optimised VumoNotch from a peer's restart: each peer is stopped for 5 s and started
# again ROUNDS times (default 10) while the application runs, and each time the first real change
# after its return is made at once. Printed per peer: the median time from the peer's return to the
# application tracing that change's pill, and how many pills the outages themselves brought (none is
# right). Peers: PulseAudio (a pactl volume), UPower as python3-dbusmock on the stand-in system bus
# (the charger going in or out) and an MPRIS player, mpv, killed and followed by a new one (its
# playing pill; the first player's end brings its paused pill, a real change, not counted).
# Usage: bench/peers/peer-recovery.sh <release build folder>
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
[ -x "$build/bin/VumoNotch" ] || { echo "peer-recovery: $build/bin/VumoNotch is missing" >&2; exit 1; }
ROUNDS="${ROUNDS:-10}"
OUTAGE="${OUTAGE:-5}"
figures="$here/../support/figures.sh"
. "$figures"
mpris="$(mprisPlugin)"
[ -n "$mpris" ] || { echo "peer-recovery: mpv-mpris is missing" >&2; exit 1; }
harness="$here/../../tests/harness"
export build ROUNDS OUTAGE figures harness mpris

exec "$harness/vumo-test-env" --with=dbus,pulse,x11 -- bash -c '
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"

upower=""
startUPower() {
    /usr/bin/python3 -m dbusmock --system --template upower >"$VUMO_TEST_RUNTIME/upower.log" 2>&1 &
    upower=$!
    gdbus wait --system --timeout 20 org.freedesktop.UPower
}
# The display device: discharging (2) or charging (1) at a share.
displayDevice() { # state percentage
    gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
        --method org.freedesktop.DBus.Mock.SetupDisplayDevice \
        2 "$1" "$2" "$2" 100.0 10.0 3600 0 true battery 1 >/dev/null
}
startUPower
displayDevice 2 60.0

settings="$XDG_CONFIG_HOME/Vumo/defaults.json"
mkdir -p "$(dirname "$settings")"
echo "{\"hasCompletedOnboarding\": true}" >"$settings"
# Every line of the diagnostics log (which the trace switch turns on), stamped when it arrives: the
# log itself stamps whole seconds only.
log="$XDG_RUNTIME_DIR/Vumo/vumo-diagnostics.log"
mkdir -p "$(dirname "$log")"; chmod 700 "$(dirname "$log")"; : >"$log"
VUMO_TRACE=1 "$build/bin/VumoNotch" >/dev/null 2>&1 &
app=$!
tail -F -n +1 --pid="$app" "$log" 2>/dev/null | while IFS= read -r line; do echo "$(now) $line"; done >>"$trace" &
mpv=""
trap "kill -TERM \$app \$upower \$mpv 2>/dev/null || true; wait \$app 2>/dev/null || true" EXIT
waitForWindow
# Let the launch settle: Bluetooth joins after 3 s.
sleep 4

pills() { grep -c " emit " "$trace" || true; }
# Waits up to 10 s for a pill of `kind` after line `from` of the trace and prints its stamp.
pillAfter() { # from kind
    for _ in $(seq 1000); do
        line=$(tail -n +"$(($1 + 1))" "$trace" | grep " emit $2 " | head -1 || true)
        [ -n "$line" ] && { echo "${line%% *}"; return 0; }
        sleep 0.01
    done
    echo "no $2 pill after the peer returned" >&2; exit 1
}
lines() { wc -l <"$trace"; }
report() { # peer, outage pills, times...
    local peer=$1 extra=$2; shift 2
    printf "%s\n" "$@" | sort -n | awk -v peer="$peer" -v extra="$extra" "{ v[NR] = \$1 } END { printf \"recovery after a %s s outage of %s: median %.1f ms, min %.1f ms, max %.1f ms over %d restarts; pills for the outages: %d\n\", ENVIRON[\"OUTAGE\"], peer, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR, extra }"
}

# PulseAudio. The fresh server comes back at full volume, so the level before each outage is full
# too; the change after the return alternates.
times=(); extra=0
for round in $(seq "$ROUNDS"); do
    if ! pactl get-sink-volume @DEFAULT_SINK@ | grep -q " 100% "; then
        from=$(lines); pactl set-sink-volume @DEFAULT_SINK@ 100%; pillAfter "$from" sound >/dev/null
    fi
    before=$(pills)
    kill -TERM "$(cat "$XDG_RUNTIME_DIR/pulse/pid")"
    while [ -f "$XDG_RUNTIME_DIR/pulse/pid" ]; do sleep 0.01; done
    sleep "$OUTAGE"
    "$harness/vumo-start-pulse"
    back=$(now); from=$(lines)
    pactl set-sink-volume @DEFAULT_SINK@ $((30 + round % 2 * 20))%
    times+=("$(ms "$back" "$(pillAfter "$from" sound)")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    kill -0 "$app" 2>/dev/null || { echo "VumoNotch ended"; exit 1; }
done
report PulseAudio "$extra" "${times[@]}"

# UPower: the new daemon reads the battery the old one left, then the charger goes in or out.
times=(); extra=0; state=2
for round in $(seq "$ROUNDS"); do
    before=$(pills)
    kill -TERM "$upower"; wait "$upower" 2>/dev/null || true
    sleep "$OUTAGE"
    startUPower
    displayDevice "$state" 60.0
    back=$(now); from=$(lines)
    state=$((3 - state))
    displayDevice "$state" 60.0
    times+=("$(ms "$back" "$(pillAfter "$from" battery)")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    kill -0 "$app" 2>/dev/null || { echo "VumoNotch ended"; exit 1; }
done
report UPower "$extra" "${times[@]}"

# The MPRIS player: each new one plays a tone of its own, so its track is new.
player() { # frequency
    /usr/bin/mpv --no-config --ao=null --vo=null --idle=no --script="$mpris" \
        "av://lavfi:sine=frequency=$1" </dev/null >/dev/null 2>&1 &
    mpv=$!
}
playing() {
    for _ in $(seq 1000); do
        [ "$(playerctl status 2>/dev/null || true)" = Playing ] && return 0
        sleep 0.01
    done
    echo "the player never played"; exit 1
}
player 300; playing; sleep 2
times=(); extra=0
for round in $(seq "$ROUNDS"); do
    kill -KILL "$mpv"; wait "$mpv" 2>/dev/null || true
    sleep "$OUTAGE"
    before=$(pills); from=$(lines)
    player $((400 + round * 10)); playing
    back=$(now)
    line=""
    for _ in $(seq 1000); do
        line=$(tail -n +"$((from + 1))" "$trace" | grep " emit nowPlaying .*present" | head -1 || true)
        [ -n "$line" ] && break
        sleep 0.01
    done
    [ -n "$line" ] || { echo "no playing pill for the new player"; exit 1; }
    # The player is back once playerctl sees it play; the application may have heard it first.
    times+=("$(ms "$back" "${line%% *}" | awk "{ print (\$1 < 0 ? 0 : \$1) }")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    kill -0 "$app" 2>/dev/null || { echo "VumoNotch ended"; exit 1; }
done
kill -TERM "$mpv" 2>/dev/null || true
report "the MPRIS player" "$extra" "${times[@]}"
'

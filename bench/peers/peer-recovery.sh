#!/usr/bin/env bash
# Recovery of the optimised VumoNotch from a peer's restart: each peer is stopped for 5 s and started
# again ROUNDS times (default 10) while the application runs, and each time the first real change
# after its return is made at once. Printed per peer: the median time from the peer's return to the
# application tracing that change, and how many pills the outages themselves brought (none is right).
# Peers and their changes:
# - PulseAudio: a pactl volume (its sound pill);
# - UPower as python3-dbusmock on the stand-in system bus: the charger going in or out (battery pill);
# - an MPRIS player, mpv, killed and followed by a new one (its playing pill; the first player's end
#   brings its paused pill, a real change, not counted);
# - BlueZ as python3-dbusmock with one adapter: a headset added and connected (connectivity pill,
#   which waits 1.5 s after any connection for the headset's battery levels);
# - logind as python3-dbusmock with the application's session c1: the screen locked and, 1 s later,
#   unlocked (the welcome-back pill), timed from the unlock;
# - the now-playing helper, killed with SIGKILL: the application starts it again after a back-off that
#   grows over a session (2, 4, 8, 16, then 30 s); its return is the new helper process appearing, the
#   change a `playerctl next` (or previous) on a two-track mpv (playing pill). The back-off is not in
#   the figure; the back-offs seen are printed beside it;
# - evolution-data-server with one local calendar: a meeting rewritten into the calendar's file, timed
#   to the application holding it (its "calendar events=" trace line): the calendar pill itself waits
#   for a check every 15 s, which would be measured instead. The session bus starts the store again
#   when a client calls it, so an outage may end early; how many did is printed. Printed beside it:
#   the same rewrite with no outage.
# Run time: about 12 minutes with the defaults (measured on a loaded machine), 3.5 of them the
# helper's back-offs.
# Usage: bench/peers/peer-recovery.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch
ROUNDS="${ROUNDS:-10}"
OUTAGE="${OUTAGE:-5}"
figures="$here/../support/figures.sh"
. "$figures"
mpris="$(mprisPlugin)"
[ -n "$mpris" ] || { echo "peer-recovery: mpv-mpris is missing" >&2; exit 1; }
harness="$here/../../tests/harness"
export build ROUNDS OUTAGE figures harness mpris

exec "$harness/vumo-test-env" --with=dbus,pulse,x11,eds -- bash -c "$(cat <<'INSIDE'
set -euo pipefail
. "$figures"
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"

# A python3-dbusmock template on the stand-in system bus, its process id put in the variable named.
startMock() { # variable template bus-name
    local -n mockPid=$1
    /usr/bin/python3 -m dbusmock --system --template "$2" >>"$VUMO_TEST_RUNTIME/$2.log" 2>&1 &
    mockPid=$!
    gdbus wait --system --timeout 20 "$3"
}
# Ends a process of ours and waits for it.
stopProcess() { # pid
    kill -TERM "$1"; wait "$1" 2>/dev/null || true
}

upower=""
startUPower() { startMock upower upower org.freedesktop.UPower; }
# The display device: discharging (2) or charging (1) at a share.
displayDevice() { # state percentage
    gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
        --method org.freedesktop.DBus.Mock.SetupDisplayDevice \
        2 "$1" "$2" "$2" 100.0 10.0 3600 0 true battery 1 >/dev/null
}
# BlueZ with one adapter and no device.
bluez=""
startBlueZ() {
    startMock bluez bluez5 org.bluez
    gdbus call --system --dest org.bluez --object-path / --method org.bluez.Mock.AddAdapter hci0 laptop >/dev/null
}
# A headset paired and connected.
connectHeadset() {
    local device
    device=$(gdbus call --system --dest org.bluez --object-path / --method org.bluez.Mock.AddDevice \
        hci0 11:22:33:44:55:66 Headphones | sed -n "s/.*'\(.*\)'.*/\1/p")
    gdbus call --system --dest org.bluez --object-path "$device" --method org.bluez.Device1.Connect >/dev/null
}
# logind with the application's session, unlocked.
logind=""
startLogind() {
    startMock logind logind org.freedesktop.login1
    gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
        --method org.freedesktop.DBus.Mock.AddSession c1 seat0 1000 user true >/dev/null
}
# The screen locked and, a moment later, unlocked: changes of the session close together are read
# as one. Prints when the unlock was made.
lockAndUnlock() {
    local hint="gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1/session/c1 --method org.freedesktop.login1.Session.SetLockedHint"
    $hint true >/dev/null
    sleep 1
    now
    $hint false >/dev/null
}
startUPower
displayDevice 2 60.0
startBlueZ
startLogind

# A local calendar of evolution-data-server over a file of ours, empty at first. The registry reads
# its sources when it starts, so the store started by vumo-test-env is started again to see it.
calendar="$VUMO_TEST_RUNTIME/team.ics"
icsTime() { date -u -d "@$1" +%Y%m%dT%H%M%SZ; }
# A meeting of a minute, twenty minutes from now: inside the days shown and outside the lead time of
# an upcoming-event pill.
meeting() { # uid
    local start=$(($(date +%s) + 1200))
    printf "BEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:%s\r\nDTSTART:%s\r\nDTEND:%s\r\nSUMMARY:Meeting %s\r\nEND:VEVENT\r\n" \
        "$1" "$(icsTime "$start")" "$(icsTime "$start")" "$(icsTime $((start + 60)))" "$1"
}
# Another program rewriting the calendar's file, as it would: a new file renamed over the old one.
# The store compares modification times in whole seconds, so the rewrite is dated a minute on.
writeCalendar() { # events
    printf "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vumo bench//EN\r\n%sEND:VCALENDAR\r\n" "$1" >"$calendar.new"
    touch -d "@$(($(date +%s) + 60))" "$calendar.new"
    mv "$calendar.new" "$calendar"
}
writeCalendar ""
mkdir -p "$XDG_CONFIG_HOME/evolution/sources"
printf "[Data Source]\nDisplayName=Team\nEnabled=true\nParent=local-stub\n\n[Calendar]\nBackendName=local\nColor=#3366cc\n\n[Local Backend]\nCustomFile=file://%s\n" \
    "$calendar" >"$XDG_CONFIG_HOME/evolution/sources/vumo-team.source"
edsNames="org.gnome.evolution.dataserver.Sources5 org.gnome.evolution.dataserver.Calendar8"
# The processes vumo-start-eds listed and those owning the store's names now (the bus starts one
# when a client asks for it), with their children.
stopEds() {
    local pids name
    pids=$(cat "$XDG_RUNTIME_DIR/eds.pids")
    for name in $edsNames; do pids="$pids $(busOwner "$name")"; done
    endProcesses $pids
}
stopEds
"$harness/vumo-start-eds"

settings="$XDG_CONFIG_HOME/Vumo/defaults.json"
mkdir -p "$(dirname "$settings")"
# The now-playing pills last the shortest time the settings allow (2 s), so that the pill of a
# change after a return is presented at once rather than held behind the one before.
echo "{\"hasCompletedOnboarding\": true, \"inactivityTimeout\": 2.0}" >"$settings"
# Every line of the diagnostics log (which the trace switch turns on), stamped when it arrives: the
# log itself stamps whole seconds only.
log="$XDG_RUNTIME_DIR/Vumo/vumo-diagnostics.log"
mkdir -p "$(dirname "$log")"; chmod 700 "$(dirname "$log")"; : >"$log"
VUMO_TRACE=1 XDG_SESSION_ID=c1 "$build/bin/VumoNotch" >/dev/null 2>&1 &
app=$!
tail -F -n +1 --pid="$app" "$log" 2>/dev/null | while IFS= read -r line; do echo "$(now) $line"; done >>"$trace" &
mpv=""
trap "kill -TERM \$app \$upower \$bluez \$logind \$mpv 2>/dev/null || true; wait \$app 2>/dev/null || true" EXIT
waitForWindow
# Let the launch settle: Bluetooth joins after 3 s.
sleep 4

pills() { grep -c " emit " "$trace" || true; }
# Waits up to `seconds` (10) for a line matching `pattern` (extended) after line `from` of the trace
# and prints its stamp.
lineAfter() { # from pattern what [seconds]
    local line
    for _ in $(seq $((${4:-10} * 100))); do
        line=$(tail -n +"$(($1 + 1))" "$trace" | grep -E -m1 "$2" || true)
        [ -n "$line" ] && { echo "${line%% *}"; return 0; }
        sleep 0.01
    done
    echo "$3" >&2; exit 1
}
# A pill of `kind` after line `from`, its trace line ending in `end` when given.
pillAfter() { # from kind [end]
    lineAfter "$1" " emit $2 prio=.*${3:-}\$" "no $2 pill after the peer returned"
}
lines() { wc -l <"$trace"; }
alive() { kill -0 "$app" 2>/dev/null || { echo "VumoNotch ended"; exit 1; }; }
report() { # what, outage pills, times...
    local what=$1 extra=$2; shift 2
    printf "%s\n" "$@" | sort -n | awk -v what="$what" -v extra="$extra" "{ v[NR] = \$1 } END { printf \"recovery after %s: median %.1f ms, min %.1f ms, max %.1f ms over %d restarts; pills for the outages: %d\n\", what, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR, extra }"
}
outageOf() { echo "a $OUTAGE s outage of $1"; }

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
    shown=$(pillAfter "$from" sound)
    times+=("$(ms "$back" "$shown")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    alive
done
report "$(outageOf PulseAudio)" "$extra" "${times[@]}"

# UPower: the new daemon reads the battery the old one left, then the charger goes in or out.
times=(); extra=0; state=2
for round in $(seq "$ROUNDS"); do
    before=$(pills)
    stopProcess "$upower"
    sleep "$OUTAGE"
    startUPower
    displayDevice "$state" 60.0
    back=$(now); from=$(lines)
    state=$((3 - state))
    displayDevice "$state" 60.0
    shown=$(pillAfter "$from" battery)
    times+=("$(ms "$back" "$shown")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    alive
done
report "$(outageOf UPower)" "$extra" "${times[@]}"

# BlueZ: the new daemon has the adapter and no device, then a headset is added and connected. From
# the second round on the headset of the round before was connected when its daemon went.
times=(); extra=0
for round in $(seq "$ROUNDS"); do
    before=$(pills)
    stopProcess "$bluez"
    sleep "$OUTAGE"
    startBlueZ
    back=$(now); from=$(lines)
    connectHeadset
    shown=$(pillAfter "$from" connectivity)
    times+=("$(ms "$back" "$shown")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    alive
done
report "$(outageOf BlueZ), its pill waiting 1.5 s for the headset's battery" "$extra" "${times[@]}"

# logind: the session is followed once an unlock greets the user back; after each return the screen
# locks and unlocks, timed from the unlock.
from=$(lines); lockAndUnlock >/dev/null
lineAfter "$from" " emit idleLock prio=" "no welcome back before the outages" 30 >/dev/null
sleep 0.5
times=(); extra=0
for round in $(seq "$ROUNDS"); do
    before=$(pills)
    stopProcess "$logind"
    sleep "$OUTAGE"
    startLogind
    from=$(lines)
    unlocked=$(lockAndUnlock)
    shown=$(pillAfter "$from" idleLock)
    times+=("$(ms "$unlocked" "$shown")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    alive
done
report "$(outageOf logind), timed from the unlock" "$extra" "${times[@]}"

# The MPRIS player: each new one plays a tone of its own, so its track is new.
player() { # frequencies...
    local tracks=() frequency
    for frequency in "$@"; do tracks+=("av://lavfi:sine=frequency=$frequency"); done
    /usr/bin/mpv --no-config --ao=null --vo=null --idle=no --script="$mpris" "${tracks[@]}" \
        </dev/null >/dev/null 2>&1 &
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
    shown=$(pillAfter "$from" nowPlaying present)
    # The player is back once playerctl sees it play; the application may have heard it first.
    times+=("$(ms "$back" "$shown" | awk "{ print (\$1 < 0 ? 0 : \$1) }")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    alive
done
stopProcess "$mpv"
report "$(outageOf "the MPRIS player")" "$extra" "${times[@]}"

# The now-playing helper: killed, started again by the application after its back-off, then the
# two-track player moves to the other track.
helpers() { pgrep -P "$app" -x vumo-nowplaying || true; }
from=$(lines); player 500 700; playing
pillAfter "$from" nowPlaying present >/dev/null
sleep 3
times=(); extra=0; backoffs=(); move=next
for round in $(seq "$ROUNDS"); do
    killed=$(helpers)
    [ "$(echo "$killed" | wc -w)" = 1 ] || { echo "not one now-playing helper: $killed"; exit 1; }
    before=$(pills)
    gone=$(now)
    kill -KILL "$killed"
    helper=""
    for _ in $(seq 6000); do
        helper=$(helpers | grep -vx "$killed" || true)
        [ -n "$helper" ] && break
        sleep 0.01
    done
    [ -n "$helper" ] || { echo "the now-playing helper was not started again within 60 s"; exit 1; }
    back=$(now); from=$(lines)
    backoffs+=("$(echo "$gone $back" | awk "{ printf \"%.1f s\", \$2 - \$1 }")")
    playerctl "$move"
    [ "$move" = next ] && move=previous || move=next
    shown=$(pillAfter "$from" nowPlaying present)
    times+=("$(ms "$back" "$shown")")
    sleep 0.5; extra=$((extra + $(pills) - before - 1))
    alive
done
stopProcess "$mpv"
report "a kill -9 of the now-playing helper, timed from its new process" "$extra" "${times[@]}"
echo "the now-playing helper's back-offs, not in the figure: $(printf "%s\n" "${backoffs[@]}" | paste -sd , - | sed "s/,/, /g")"

# evolution-data-server: after each return a meeting more is rewritten into the calendar, timed to
# the application holding it. A store the bus started again for a client during the outage is
# counted: that outage was shorter.
# The same rewrite with no outage first, for comparison: what the store and the application take
# anyway.
from=$(lines); written=$(now)
events="$(meeting meeting-0)"$'\n'
writeCalendar "$events"
shown=$(lineAfter "$from" "calendar events=1\$" "the application never held the first meeting")
echo "evolution-data-server with no outage: a rewritten meeting reaches the application in $(ms "$written" "$shown") ms"
sleep 0.5
times=(); extra=0; early=0
for round in $(seq "$ROUNDS"); do
    before=$(pills)
    stopEds
    sleep "$OUTAGE"
    for name in $edsNames; do [ -n "$(busOwner "$name")" ] && early=$((early + 1)) && break; done
    "$harness/vumo-start-eds"
    back=$(now); from=$(lines)
    events+="$(meeting "meeting-$round")"$'\n'
    writeCalendar "$events"
    shown=$(lineAfter "$from" "calendar events=$((round + 1))\$" "the application never held meeting $round")
    times+=("$(ms "$back" "$shown")")
    sleep 0.5; extra=$((extra + $(pills) - before))
    alive
done
report "$(outageOf evolution-data-server), to the application holding the new meeting" "$extra" "${times[@]}"
[ "$early" = 0 ] || echo "evolution-data-server: the bus started it again for a client during $early of the outages, which were shorter"
INSIDE
)"

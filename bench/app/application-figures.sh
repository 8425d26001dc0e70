#!/usr/bin/env bash
# Figures of the optimised VumoNotch on a virtual display among private peers (Xvfb, PulseAudio, D-Bus):
# start to first panel shown, CPU used over 60 s idle, resident memory, and the time from a volume
# change (pactl) to the sound pill being presented.
# Usage: bench/app/application-figures.sh <release build folder>
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
[ -x "$build/bin/VumoNotch" ] || { echo "application-figures: $build/bin/VumoNotch is missing" >&2; exit 1; }
IDLE_SECONDS="${IDLE_SECONDS:-60}"
export build IDLE_SECONDS

exec "$here/../../tests/harness/vumo-test-env" --with=dbus,pulse,x11 -- bash -c '
set -euo pipefail
now() { date +%s.%N; }
ms() { echo "$1 $2" | awk "{ printf \"%.1f\", (\$2 - \$1) * 1000 }"; }
trace="$VUMO_TEST_RUNTIME/trace.log"
: >"$trace"

# Every line the application writes to standard error, stamped when it arrives.
start=$(now)
VUMO_TRACE=1 "$build/bin/VumoNotch" >/dev/null 2> >(while IFS= read -r line; do echo "$(now) $line"; done >>"$trace") &
app=$!
trap "kill -TERM $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT

until xdotool search --onlyvisible --class VumoNotch >/dev/null 2>&1; do
    kill -0 $app 2>/dev/null || { echo "VumoNotch ended early"; exit 1; }
    sleep 0.01
done
shown=$(now)
echo "start to first panel shown: $(ms "$start" "$shown") ms"

# Let the launch settle (Bluetooth joins after 3 s), then measure a quiet minute.
sleep 4
ticks=$(getconf CLK_TCK)
cpu() { awk "{ print \$14 + \$15 }" /proc/$app/stat; }
before=$(cpu); t0=$(now)
sleep "$IDLE_SECONDS"
after=$(cpu); t1=$(now)
echo "$before $after $t0 $t1 $ticks" | awk "{ printf \"CPU over %.0f s idle: %.2f s (%.2f %% of one core)\n\", \$4 - \$3, (\$2 - \$1) / \$5, (\$2 - \$1) / \$5 / (\$4 - \$3) * 100 }"
echo "resident memory: $(awk "/VmRSS/ { printf \"%.1f MiB\", \$2 / 1024 }" /proc/$app/status)"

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
'

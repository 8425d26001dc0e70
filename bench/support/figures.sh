# Shell helpers shared by the figure scripts that drive the real VumoNotch under vumo-test-env.
# Source it inside the environment; `app` must hold the application's process id and `trace` the
# file its standard error goes to.

now() { date +%s.%N; }
# Milliseconds from one `now` to another.
ms() { echo "$1 $2" | awk "{ printf \"%.1f\", (\$2 - \$1) * 1000 }"; }

# The mpv-mpris plugin's path; empty when it is not installed.
mprisPlugin() {
    local path
    for path in /etc/mpv/scripts/mpris.so /usr/lib/mpv-mpris/mpris.so /usr/lib/x86_64-linux-gnu/mpv/scripts/mpris.so; do
        [ -f "$path" ] && { echo "$path"; return 0; }
    done
}

# Short tones for a player, each in a folder of its own with a cover: `count` folders in `folder`, each
# cover `size` pixels square and each tone `seconds` long, listed in order in folder/playlist.txt.
makeAlbums() { # folder count size seconds
    local i
    for i in $(seq "$2"); do
        mkdir -p "$1/album-$i"
        /usr/bin/convert -seed "$i" -size "$3x$3" plasma:fractal -quality 88 "$1/album-$i/cover.jpg"
        /usr/bin/mpv --no-config --ao=null --vo=null "av://lavfi:sine=frequency=$((300 + 100 * i)):duration=$4" \
            --o="$1/album-$i/tone-$i.ogg" </dev/null >/dev/null 2>&1
        echo "$1/album-$i/tone-$i.ogg" >>"$1/playlist.txt"
    done
}

# The process id of the owner of a name on the session bus; empty when none owns it.
busOwner() { # name
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null |
        sed -n "s/.*uint32 \([0-9]*\).*/\1/p" || true
}

# Ends the processes given and the children they run, and waits up to 30 s until all have ended (a
# process ended but not yet reaped counts as ended).
endProcesses() { # pids...
    local pids="$*" pid
    for pid in "$@"; do pids="$pids $(pgrep -P "$pid" | tr "\n" " " || true)"; done
    kill -TERM $pids 2>/dev/null || true
    for pid in $pids; do
        for _ in $(seq 3000); do
            ps -o stat= -p "$pid" | grep -qv Z || continue 2
            sleep 0.01
        done
        echo "process $pid did not end"; exit 1
    done
}

# Waits for the first notch window; fails when the application ends first.
waitForWindow() {
    until xdotool search --onlyvisible --class VumoNotch >/dev/null 2>&1; do
        kill -0 "$app" 2>/dev/null || { echo "VumoNotch ended early"; exit 1; }
        sleep 0.01
    done
}

# Starts "$build/bin/VumoNotch" as a user past the first launch, with these members added to its
# settings (JSON, may be empty) and its standard error going to $trace; sets `app`, stops the
# application when the script exits, and waits for its first window.
startApp() { # settings members
    local settings="$XDG_CONFIG_HOME/Vumo/defaults.json"
    mkdir -p "$(dirname "$settings")"
    echo "{\"hasCompletedOnboarding\": true${1:+, $1}}" >"$settings"
    VUMO_TRACE=1 "$build/bin/VumoNotch" >/dev/null 2>>"$trace" &
    app=$!
    trap "kill -TERM $app 2>/dev/null || true; wait $app 2>/dev/null || true" EXIT
    waitForWindow
}

# The x coordinate of the middle of the first notch window.
notchCentre() {
    local X WIDTH
    eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --class VumoNotch | head -1)")"
    echo $((X + WIDTH / 2))
}

# Per thread: its id, CPU time in nanoseconds and the times it went to sleep and was woken.
threads() {
    for task in /proc/$app/task/*; do
        echo "${task##*/} $(cut -d " " -f 1 "$task/schedstat" 2>/dev/null || echo 0) $(awk "/^voluntary_ctxt_switches/ { print \$2 }" "$task/status" 2>/dev/null || echo 0)"
    done
}

# CPU and wake-ups over `seconds`. Threads that end during the measurement take their counts with
# them; new ones start from nothing.
measure() { # what, seconds
    local before t0 t1
    before=$(threads); t0=$(now)
    sleep "$2"
    t1=$(now)
    { echo "$before"; echo "--"; threads; } | awk -v what="$1" -v d="$(echo "$t0 $t1" | awk "{ print \$2 - \$1 }")" "
        /^--/ { after = 1; next }
        !after { cpu[\$1] = \$2; woken[\$1] = \$3; next }
        { c += \$2 - cpu[\$1]; w += \$3 - woken[\$1] }
        END { printf \"CPU over %.0f s %s: %.2f s (%.2f %% of one core), %.1f wake-ups a second\n\", d, what, c / 1e9, c / 1e9 / d * 100, w / d }"
}

residentMemory() { awk "/VmRSS/ { printf \"%.1f MiB\", \$2 / 1024 }" /proc/$app/status; }
# The largest resident mappings (MAPPINGS of them, 8 unless told): each file, the heap, and anonymous
# memory, summed over their pieces.
mappings() {
    awk "
        /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? \$6 : \"[anonymous]\"; next }
        /^Rss:/ { rss[name] += \$2 }
        END { for (n in rss) printf \"    %6.1f MiB  %s\n\", rss[n] / 1024, n }" /proc/$app/smaps |
        sort -n -r | awk -v top="${MAPPINGS:-8}" "NR <= top"
}

# The notch's last state as its trace reports it.
lastState() { grep -o "state [a-zA-Z]*" "$trace" | tail -1 | cut -d " " -f 2; }
# Waits up to 10 s for the notch to reach a state.
waitForState() { # state
    for _ in $(seq 1000); do
        [ "$(lastState)" = "$1" ] && return 0
        sleep 0.01
    done
    echo "the notch never reached $1 (last: $(lastState))"; exit 1
}

# Waits up to `seconds` for a line matching `pattern` in `file`.
waitForLine() { # file pattern seconds
    local end=$((SECONDS + $3))
    until grep -q -- "$2" "$1" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.01
    done
}

# Clicks the notch open, as a user would, until its drawer shows the Desk (a busy machine may miss a
# click); needs $centre.
openDrawerByClick() {
    for _ in 1 2 3; do
        xdotool mousemove "$centre" 4 click 1 mousemove "$centre" 300
        sleep 2
        [ "$(lastState)" = open ] && break
    done
    waitForState open
}

# The second computer of the sync figures, the application's sync stack with a store of its own, in
# the background: it makes the database and puts its password in the keyring, then reads the titles
# of to-dos to add from its standard input, fd 3 here. Sets $trace, $log (the application's standard
# error and diagnostics log, emptied), $second_out and $second, and ends both computers at exit.
startSecondComputer() {
    trace="$VUMO_TEST_RUNTIME/trace.log"
    log="$XDG_RUNTIME_DIR/Vumo/vumo-diagnostics.log"
    mkdir -p "$(dirname "$log")"
    chmod 700 "$(dirname "$log")"
    : >"$trace"
    : >"$log"
    mkfifo "$VUMO_TEST_RUNTIME/second.in"
    second_out="$VUMO_TEST_RUNTIME/second.out"
    "$build/bench/CloudSyncFigures" --second-computer <"$VUMO_TEST_RUNTIME/second.in" >"$second_out" 2>&1 &
    second=$!
    exec 3>"$VUMO_TEST_RUNTIME/second.in"
    app=""
    trap 'exec 3>&-; kill -TERM $app $second 2>/dev/null || true; wait $app $second 2>/dev/null || true' EXIT
}

# Drags `file` from the test build's drag source, as a hand would from a file manager, onto the Tray:
# up to the notch at the top edge (without a compositing manager it takes a drag only where it is
# drawn), then to the first of the lanes the armed notch shows, 320 left of its centre. Needs
# $DRAG_SOURCE and $centre.
dropOnTray() { # file
    dropOnLane "$1" -320
}

# The same onto the lane `offset` points from the armed notch's centre.
dropOnLane() { # file offset
    local log="$1.source.txt"
    "$DRAG_SOURCE" files "$1" >"$log" 2>&1 &
    local source=$!
    for _ in $(seq 200); do grep -q ready "$log" && break; sleep 0.01; done
    xdotool mousemove 100 400 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((100 + (centre - 100) * step / 8)) $((400 - 397 * step / 8))
        sleep 0.05
    done
    for step in 1 2 3 4; do
        xdotool mousemove $((centre + $2 * step / 4)) $((3 + 57 * step / 4))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
    kill -TERM $source 2>/dev/null || true
    wait $source 2>/dev/null || true
    rm -f "$log"
}

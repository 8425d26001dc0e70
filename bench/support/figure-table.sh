#!/usr/bin/env bash
# The whole application's figures, picked from the output of bench/run-benchmarks.sh, one row each
# with its budget; "—" where a figure script did not run or printed no such line.
# Usage: bench/support/figure-table.sh <log of a bench run>
set -euo pipefail
log="$1"

# The first line of the log that matches, with what the pattern names cut off; "—" when none.
pick() { # pattern
    local line
    line="$(grep -m1 -E "$1" "$log" || true)"
    [ -n "$line" ] && echo "${line#*: }" || echo "—"
}
# One figure scripts prints per line: "... (P % of one core), W wake-ups a second".
cpu() { pick "^CPU over [0-9]+ s $1:"; }
row() { printf "| %-44s | %-60s | %-22s |\n" "$1" "$2" "$3"; }

echo
echo "== Whole application (optimised build)"
row "figure" "measured" "budget"
row "--------------------------------------------" "------------------------------------------------------------" "----------------------"
row "start to first panel on screen" "$(pick '^start to first panel shown:')" "< 500 ms"
row "idle, drawer closed, 60 s" "$(cpu idle)" "≤ 0.1 %, ≤ 4.5 wake-ups/s"
row "music playing, notch closed" "$(cpu 'playing, notch closed')" "≤ 0.5 %, ≤ 35 wake-ups/s"
row "music paused, pill shown" "$(cpu 'paused, pill shown')" "as idle"
row "Desk open" "$(cpu 'Desk open')" "—"
row "resident memory, one screen" "$(pick '^resident memory:')" "≤ 58 MB (55.3 MiB)"
row "resident memory, two screens" "$(pick '^resident memory with two screens:')" "—"
row "resident memory, 500 Tray items" "$(pick '^resident memory with 500 Tray items:')" "—"
row "resident memory, 3000 px cover playing" "$(pick '^resident memory while a 3000 px cover plays:')" "≤ 80 MB (76.3 MiB)"
for file in note.txt screen.png page.pdf; do
    row "resident memory, first Tray drop: $file" "$(pick "^resident memory after the first Tray drop of $file:")" "≤ 80 MB (76.3 MiB)"
done
row "resident memory, settings window open" "$(pick '^resident memory while open:')" "≤ 80 MB (76.3 MiB)"
row "resident memory, settings window closed" "$(pick '^resident memory after closing:')" "≤ 80 MB (76.3 MiB)"
row "volume change (pactl) to pill presented" "$(pick '^volume change to pill presented:')" "—"
row "volume event to pixels, in process" "$(pick '^volume event to pixels, in process:')" "median < 16 ms, p99 < 33 ms"
while IFS= read -r line; do
    what="${line%%: ours*}"
    # One ratio per tool compared, named by the tool: "vips thumbnail 0.55, ImageMagick 0.24".
    ratio="$(echo "${line#*; }" | tr ';' '\n' |
        sed -n 's/^ *\([^0-9]*[^ ]\) [0-9.]* s .*ours ÷ tool \([0-9.]*\).*/\1 \2/p' | paste -sd ';' - |
        sed 's/;/, /g')"
    row "file action: $what" "${ratio:-—}" "≤ 1.00"
done < <(grep -E '^[^:]+: ours [0-9.]+ s .*ours ÷ tool' "$log" || true)
for copy in "30 MB text" "4K photograph" "owner that never answers"; do
    row "clipboard: $copy" "$(pick "^clipboard $copy:")" "stall < 50 ms"
done
row "calendar refresh over 5,000 events" "$(pick 'events in the window; first fetch')" "no stall"
row "to-do synced between two instances" "$(pick '^to-do seen on the other instance:')" "—"
for edit in "a to-do added" "a to-do renamed" "a line appended to the note"; do
    row "key to the other computer's store: ${edit#a }" "$(pick "^two computers, $edit:")" "—"
done
row "store locked by another program, typing" "$(pick '^store locked by another program, typing:')" "stall < 50 ms"
row "opening a store of 1,000,000 rows" "$(pick '^opening a store of 1,000,000 rows')" "< 1 s, < 80 MB"
# "recovery after a 5 s outage of <peer>[, how it is timed]: ..." or "... after a kill -9 of ...".
while IFS= read -r line; do
    row "peer back: ${line%%:*}" "${line#*: }" "≤ 2 s, no pill"
done < <(grep -E '^recovery after a ([0-9.]+ s outage|kill -9) of [^:]+:' "$log" |
    sed -E 's/^recovery after a ([0-9.]+ s outage|kill -9) of //' || true)
row "peer back: evolution-data-server, no outage" "$(pick '^evolution-data-server with no outage:')" "—"
row "peer back: evolution-data-server, outages cut short" "$(pick '^evolution-data-server: the bus started it again')" "—"
row "peer back: the now-playing helper's back-offs" "$(pick "^the now-playing helper's back-offs, not in the figure:")" "2, 4, 8, 16, 30 s"
row "soak: memory" "$(pick '^resident memory: start')" "end ≤ 80 MB (76.3 MiB)"
row "soak: growth after the first minute" "$(pick '^growth after the first minute:')" "< 5 MB"
row "soak: main thread" "$(pick '^main thread: longest answer')" "—"
row "soak: survived" "$(pick '^application alive at the end:')" "yes, no QML warning"

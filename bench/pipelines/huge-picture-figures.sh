#!/usr/bin/env bash
# Peak resident memory of every action on a small file of a huge picture: a 1.2 MB PNG of 20000×20000
# pixels through Compress, To PNG, Strip EXIF, To PDF and the Tray's preview, each beside the budget of
# 300 MB. Then a photo with data broken in its middle, which every action must refuse as damaged.
# Usage: bench/pipelines/huge-picture-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/vumo-pipeline-run bench/vumo-preview-run
run="$build/bench/vumo-pipeline-run"
preview="$build/bench/vumo-preview-run"
BUDGET_MIB=300

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
vips black "$work/huge.png" 20000 20000 --bands 3
echo "input: huge.png, 20000×20000, $(($(stat -c %s "$work/huge.png") / 1024)) KiB"

# Prints "<seconds> <peak KiB> <outcome>" of one run; the outcome is "written" or the run's message.
measure() {
    local start end outcome=written
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/errors.txt" ||
        outcome="$(grep -o 'vumo-pipeline-run: .*' "$work/errors.txt" | sed 's/^vumo-pipeline-run: //')"
    end=$(date +%s.%N)
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') $(tail -1 "$work/time.txt") ${outcome:-failed}"
}
worst=0
for action in compressImage convertFormat stripEXIF imagesToPDF decode; do
    rm -rf "$work/out"; mkdir -p "$work/out"
    read -r seconds kib outcome < <(measure "$run" "$action" "$work/out" "$work/huge.png")
    mib=$((kib / 1024))
    [ "$mib" -gt "$worst" ] && worst=$mib
    printf '%-14s %6.2f s  peak %4d MiB (budget %d)  %s\n' "$action" "$seconds" "$mib" "$BUDGET_MIB" "$outcome"
done
read -r seconds kib _ < <(measure "$preview" "$work/huge.png")
mib=$((kib / 1024))
[ "$mib" -gt "$worst" ] && worst=$mib
printf '%-14s %6.2f s  peak %4d MiB (budget %d)  %s\n' preview "$seconds" "$mib" "$BUDGET_MIB" "$(grep -o '(.*)' "$work/out.txt" | head -1)"
echo "largest peak: $worst MiB of $BUDGET_MIB"

# A photo with a run of 0xFF bytes over its middle, of which libjpeg only warns.
/usr/bin/convert -seed 3 -size 1600x1200 plasma:fractal -quality 92 "$work/broken.jpg"
printf '%*s' 30000 | tr ' ' '\377' | dd of="$work/broken.jpg" bs=1 seek=150000 conv=notrunc 2>/dev/null
for action in compressImage convertFormat stripEXIF imagesToPDF; do
    rm -rf "$work/out"; mkdir -p "$work/out"
    read -r _ _ outcome < <(measure "$run" "$action" "$work/out" "$work/broken.jpg")
    printf 'broken.jpg, %-14s %s\n' "$action" "$outcome"
done

#!/usr/bin/env bash
# Figures of a full Tray (50 items: photos of a few megapixels, scanned PDFs, text files, folders) in
# the drawer's Tray tab: the switch to the tab to the first frame with the chips in view laid out;
# the time until each of them shows its picture with none cached yet and again with all cached, with
# the main thread's longest stall meanwhile, which should stay near the 1 ms of the timer that
# measures it;
# and resident memory after the pictures against before the tab. For comparison, the same pictures
# made one after another by vipsthumbnail and pdftoppm.
# Usage: bench/tray/tray-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/vumo-tray-run
run="$build/bench/vumo-tray-run"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
files="$work/files"
mkdir -p "$files"

# 24 photos at 6 megapixels and 6 PNG screenshots at 4, drawn three at a time.
{
    for i in $(seq -w 1 24); do
        echo "-size 3000x2000 gradient:#$((10#$i % 9))0406$((10#$i % 7)) -attenuate 0.4 +noise Gaussian -quality 90 $files/photo-$i.jpg"
    done
    for i in $(seq 1 6); do
        echo "-size 2400x1600 plasma:fractal -seed $i $files/screen-$i.png"
    done
} | xargs -P 3 -L 1 /usr/bin/convert

# 8 scans of one to three pages.
/usr/bin/convert -size 2480x3508 xc:white -fill black -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    -pointsize 48 -draw "text 200,300 'A scanned letter, one of several.'" -attenuate 0.2 +noise Gaussian \
    -quality 85 "$work/scan.jpg"
for i in $(seq 1 8); do
    pages=()
    for _ in $(seq 1 $(((i % 3) + 1))); do pages+=("$work/scan.jpg"); done
    /usr/bin/img2pdf "${pages[@]}" -o "$files/scan-$i.pdf"
done

# 10 notes and 2 folders.
for i in $(seq 1 10); do
    seq 1 $((i * 200)) | sed 's/^/line /' >"$files/note-$i.txt"
done
for i in 1 2; do
    mkdir -p "$files/project-$i/src"
    for j in $(seq 1 20); do echo "file $j" >"$files/project-$i/src/part-$j.txt"; done
done

# Oldest first, so the Tray lists them newest first as a user would have added them.
"$run" "$work/run" "$files"/*.jpg "$files"/*.png "$files"/*.pdf "$files"/*.txt "$files"/project-*

# The command-line tools on the same files, one at a time as the Tray's queue makes them, at the
# chips' 112 pixels.
mkdir -p "$work/tools"
start=$(date +%s.%N)
for file in "$files"/*.jpg "$files"/*.png; do
    /usr/bin/vipsthumbnail "$file" --size 112 -o "$work/tools/%s.png"
done
for file in "$files"/*.pdf; do
    /usr/bin/pdftoppm -png -singlefile -f 1 -scale-to 112 "$file" "$work/tools/$(basename "$file" .pdf)"
done
end=$(date +%s.%N)
echo "$start $end" | awk '{ printf "vipsthumbnail and pdftoppm, one file after another: %.1f ms\n", ($2 - $1) * 1000 }'

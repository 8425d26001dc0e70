#!/usr/bin/env bash
# Figures of the file actions on generated photos, screenshots, HEIC pictures and a mixed folder, each
# against the command-line tools a user would otherwise run on the same files: seconds, files a second,
# ours ÷ the tool's time, and peak resident memory. Then documents: seconds per Word document to PDF
# and to RTF (LibreOffice does the reading and the RTF), and pages a second of our pager on a long text.
# Usage: bench/pipelines/pipeline-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/vumo-pipeline-run
run="$build/bench/vumo-pipeline-run"
PHOTOS="${PHOTOS:-6}"
SCREENSHOTS="${SCREENSHOTS:-6}"
HEICS="${HEICS:-3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
in="$work/in"
mkdir -p "$in/photos" "$in/screens" "$in/heic" "$in/mixed/notes"

# The inputs: 4000×3000 photo-like JPEGs (fractal noise, taken upright with an orientation tag on
# half), text-and-flat-colour screenshots at 2560×1440, HEIC photos, and a folder of everything plus
# two thousand small text files.
for i in $(seq 1 "$PHOTOS"); do
    /usr/bin/convert -seed "$i" -size 4000x3000 plasma:fractal -blur 0x1 -quality 92 "$in/photos/photo$i.jpg"
    [ $((i % 2)) -eq 0 ] && exiftool -q -overwrite_original -Orientation#=6 "$in/photos/photo$i.jpg"
done
for i in $(seq 1 "$SCREENSHOTS"); do
    /usr/bin/convert -size 2560x1440 xc:'#f4f4f4' -fill '#2b5797' -draw "rectangle 0,0 2560,64" \
        -fill '#ffffff' -draw "rectangle 80,120 1240,1380" -fill black -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 22 \
        -draw "text 100,180 'Screenshot $i: quarterly report, page $i of $SCREENSHOTS'" \
        -fill '#c0392b' -draw "circle 1800,700 1800,$((900 + i * 10))" "$in/screens/shot$i.png"
done
for i in $(seq 1 "$HEICS"); do
    heif-enc -q 50 -o "$in/heic/photo$i.heic" "$in/photos/photo$(( (i - 1) % PHOTOS + 1 )).jpg" >/dev/null
done
cp "$in/photos/"*.jpg "$in/screens/"*.png "$in/mixed/"
for i in $(seq 1 2000); do
    printf 'Note %d\nThe quick brown fox jumps over the lazy dog.\n%s\n' "$i" "$(seq -s ' ' 1 $((i % 50)))" \
        >"$in/mixed/notes/note$i.txt"
done

# Runs a command under /usr/bin/time; prints "<seconds> <peak KiB>". The seconds come from a clock
# finer than /usr/bin/time's hundredths, which would round a run of many small files by a fifth.
timed() {
    local report="$work/time.txt" start end
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$report" "$@" >/dev/null 2>"$work/errors.txt" ||
        { echo "pipeline-figures: failed: $*" >&2; cat "$work/errors.txt" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $(cat "$report")"
}
# The same for one tool run per file of `inputs`, as a user would run it; the peak is the largest of
# the runs.
inputs=()
timedEach() { # the command, with {} for the input and {out} for the output
    local total=0 peak=0 n=0
    for file in "${inputs[@]}"; do
        n=$((n + 1))
        local args=()
        for a in "$@"; do
            a="${a//\{\}/$file}"
            args+=("${a//\{out\}/$work/tool/out$n}")
        done
        read -r seconds kib < <(timed "${args[@]}")
        total=$(awk -v a="$total" -v b="$seconds" 'BEGIN { print a + b }')
        [ "$kib" -gt "$peak" ] && peak=$kib
    done
    echo "$total $peak"
}
ours() { # action, files...
    local action="$1"; shift
    rm -rf "$work/out"; mkdir -p "$work/out"
    /usr/bin/time -f "%M" -o "$work/time.txt" "$run" "$action" "$work/out" "$@" >"$work/seconds.txt" \
        2>"$work/errors.txt" || { echo "pipeline-figures: $action failed" >&2; cat "$work/errors.txt" >&2; exit 1; }
    echo "$(cat "$work/seconds.txt") $(cat "$work/time.txt")"
}
line() { # what, count, our seconds, our KiB, then pairs of tool name, seconds, KiB
    local what="$1" count="$2" s="$3" kib="$4"; shift 4
    printf '%s: ours %.3f s (%.1f files/s, peak %d MiB)' "$what" "$s" \
        "$(awk -v n="$count" -v s="$s" 'BEGIN { print (s > 0 ? n / s : 0) }')" $((kib / 1024))
    while [ $# -gt 0 ]; do
        printf '; %s %.3f s (peak %d MiB), ours ÷ tool %.2f' "$1" "$2" $(($3 / 1024)) \
            "$(awk -v a="$s" -v b="$2" 'BEGIN { print (b > 0 ? a / b : 0) }')"
        shift 3
    done
    echo
}
fresh() { rm -rf "$work/tool"; mkdir -p "$work/tool"; }

imageFigures() { # what, files...
    local what="$1"; shift
    inputs=("$@")
    fresh; read -r s k < <(ours compressImage "$@")
    fresh; read -r vs vk < <(timedEach vips thumbnail {} "{out}.jpg[Q=70]" 2048 --size down --height 2048)
    fresh; read -r ms mk < <(timedEach /usr/bin/convert {} -auto-orient -resize '2048x2048>' -quality 70 "{out}.jpg")
    line "compress $# $what" "$#" "$s" "$k" "vips thumbnail" "$vs" "$vk" "ImageMagick" "$ms" "$mk"

    fresh; read -r s k < <(ours convertFormat "$@")
    fresh; read -r vs vk < <(timedEach vips copy {} "{out}.png")
    fresh; read -r ms mk < <(timedEach /usr/bin/convert {} "{out}.png")
    line "to PNG, $# $what" "$#" "$s" "$k" "vips copy" "$vs" "$vk" "ImageMagick" "$ms" "$mk"
}
imageFigures photos "$in/photos/"*.jpg
imageFigures screenshots "$in/screens/"*.png

inputs=("$in/heic/"*.heic)
fresh; read -r s k < <(ours decode "${inputs[@]}")
fresh; read -r vs vk < <(timedEach vips copy {} "{out}.v")
fresh; read -r ms mk < <(timedEach heif-convert {} "{out}.png")
line "decode ${#inputs[@]} HEIC photos" "${#inputs[@]}" "$s" "$k" "vips copy to .v" "$vs" "$vk" "heif-convert to PNG" "$ms" "$mk"

mixed_count=$(find "$in/mixed" -type f | wc -l)
fresh; read -r s k < <(ours zip "$in/mixed")
read -r zs zk < <(cd "$in" && timed zip -q -r -y -6 "$work/tool/mixed.zip" mixed)
line "zip a folder of $mixed_count files" "$mixed_count" "$s" "$k" "Info-ZIP zip -r -6" "$zs" "$zk"
echo "archive sizes: ours $(du -k "$work/out/"*.zip | cut -f1) KiB, Info-ZIP $(du -k "$work/tool/mixed.zip" | cut -f1) KiB"

cp "$work/tool/mixed.zip" "$work/mixed.zip"
fresh; read -r s k < <(ours unzip "$work/mixed.zip")
read -r us uk < <(timed unzip -q "$work/mixed.zip" -d "$work/tool/x")
line "unzip $mixed_count files" "$mixed_count" "$s" "$k" "Info-ZIP unzip" "$us" "$uk"

# Many small files apart (the cost of each entry), and a few large ones apart (the cost of each
# byte): a 60 MB text and the photos, which hardly compress. Ours and Info-ZIP take turns
# ARCHIVE_RUNS times and each figure is the median of its runs, so that a moment of load on the
# machine does not decide the ratio; the peak is the largest of the runs.
ARCHIVE_RUNS="${ARCHIVE_RUNS:-5}"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Runs "ours <action> <input>" and the tool's command in turns; prints "<ours s> <ours KiB> <tool s> <tool KiB>".
inTurns() { # action, input, folder to run the tool in, the tool's command...
    local action="$1" input="$2" dir="$3"; shift 3
    local runs="$work/runs.txt"
    : >"$runs"
    for _ in $(seq 1 "$ARCHIVE_RUNS"); do
        fresh
        read -r s k < <(ours "$action" "$input")
        read -r ts tk < <(cd "$dir" && timed "$@")
        echo "$s $k $ts $tk" >>"$runs"
    done
    echo "$(cut -d' ' -f1 "$runs" | median) $(cut -d' ' -f2 "$runs" | sort -n | tail -1)" \
        "$(cut -d' ' -f3 "$runs" | median) $(cut -d' ' -f4 "$runs" | sort -n | tail -1)"
}
mkdir -p "$in/large"
seq 1 8000000 >"$in/large/numbers.txt"
cp "$in/photos/"*.jpg "$in/large/"
for set in notes:"$in/mixed/notes" large:"$in/large"; do
    name="${set%%:*}" folder="${set#*:}"
    count=$(find "$folder" -type f | wc -l)
    [ "$name" = notes ] && what="$count small files" || what="$count large files ($(du -sm "$folder" | cut -f1) MB)"
    read -r s k zs zk < <(inTurns zip "$folder" "$(dirname "$folder")" zip -q -r -y -6 "$work/tool/$name.zip" "$name")
    line "zip $what, median of $ARCHIVE_RUNS" "$count" "$s" "$k" "Info-ZIP zip -r -6" "$zs" "$zk"
    (cd "$(dirname "$folder")" && zip -q -r -y -6 "$work/$name.zip" "$name")
    read -r s k us uk < <(inTurns unzip "$work/$name.zip" "$work" unzip -q "$work/$name.zip" -d "$work/tool/x")
    line "unzip $what, median of $ARCHIVE_RUNS" "$count" "$s" "$k" "Info-ZIP unzip" "$us" "$uk"
done

# Documents: Word files LibreOffice makes from a few pages of HTML, and one long plain text.
DOCUMENTS="${DOCUMENTS:-4}"
mkdir -p "$in/docs"
for i in $(seq 1 "$DOCUMENTS"); do
    {
        echo "<html><body><h1>Report $i</h1>"
        for p in $(seq 1 60); do echo "<p>Paragraph $p of report $i. The quick brown fox jumps over the lazy dog, again and again, until the line wraps.</p>"; done
        echo "</body></html>"
    } >"$in/docs/report$i.html"
done
soffice -env:UserInstallation="file://$work/tool-profile" --headless --norestore --infilter="HTML (StarWriter)" \
    --convert-to "docx:MS Word 2007 XML" --outdir "$in/docs" "$in/docs/"*.html >/dev/null 2>&1
docs=("$in/docs/"*.docx)
seq -f "Line %g of a long plain text that the pager lays out on A4 pages, twelve points." 1 40000 >"$in/long.txt"

perDocument() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.2f", s / n }'; }
read -r s k < <(ours documentConvert "${docs[@]}")
echo "Word to PDF, ${#docs[@]} documents: ours $(perDocument "$s" "${#docs[@]}") s a document (peak $((k / 1024)) MiB)"
read -r s k < <(ours documentConvert:rtf "${docs[@]}")
echo "Word to RTF, ${#docs[@]} documents: ours $(perDocument "$s" "${#docs[@]}") s a document (peak $((k / 1024)) MiB)"
read -r s k < <(ours documentConvert "$in/long.txt")
pages=$(pdfinfo "$work/out/long.pdf" | awk '/^Pages:/ { print $2 }')
echo "pager: $pages pages of plain text in $(printf '%.2f' "$s") s, $(awk -v p="$pages" -v s="$s" 'BEGIN { printf "%.0f", p / s }') pages a second (peak $((k / 1024)) MiB)"

#!/usr/bin/env bash
# Figures of the Tray's preview window: a 50-megapixel photo and a 500-page PDF, each from the request
# to the first frame that shows it, and the main thread's longest stall meanwhile, which should stay
# near the 1 ms of the timer that measures it; then the PDF scrolled to its middle page.
# Usage: bench/preview/preview-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/vumo-preview-run
run="$build/bench/vumo-preview-run"
PAGES="${PAGES:-500}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 8660 × 5774 is 50 megapixels.
/usr/bin/convert -size 8660x5774 gradient:'#204060'-'#e0c080' -attenuate 0.4 +noise Gaussian -quality 90 "$work/photo-50mp.jpg"
# A text page at A4 and 150 dpi, PAGES times over.
/usr/bin/convert -size 1240x1754 xc:white -fill black -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    -pointsize 28 -draw "text 120,200 'A long report, page after page of it.'" "$work/page.png"
pages=()
for _ in $(seq 1 "$PAGES"); do pages+=("$work/page.png"); done
/usr/bin/img2pdf "${pages[@]}" -o "$work/report-${PAGES}-pages.pdf"

"$run" "$work/photo-50mp.jpg" "$work/report-${PAGES}-pages.pdf"

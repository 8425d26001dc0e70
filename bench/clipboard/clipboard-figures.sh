#!/usr/bin/env bash
# Figures of the clipboard history on a private X server: the main thread's longest stall and the
# resident memory while it takes in 30 MB of text, a 4K photograph and a copy whose owner never
# answers, polled every 0.5 s as the application polls it.
# Usage: bench/clipboard/clipboard-figures.sh <release build folder>
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
run="$build/bench/vumo-clipboard-run"
[ -x "$run" ] || { echo "clipboard-figures: $run is missing" >&2; exit 1; }
here="$(cd "$(dirname "$0")" && pwd)"
"$here/../../tests/harness/vumo-test-env" --with=x11 -- env QT_QPA_PLATFORM=xcb "$run"

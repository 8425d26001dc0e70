#!/usr/bin/env bash
# Every warning or debug line of src/ goes through its module's logging category (qCWarning(uiLog),
# qCDebug(notchLog), ...), declared once in the module's support/Logging.h; the diagnostics log holds
# only trace lines. Prints each line that writes around a category as file:line and fails.
set -uo pipefail
cd "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
found=$(grep -rnE --include='*.cpp' --include='*.h' \
    '\bq(Debug|Info|Warning|Critical)[[:space:]]*\(|std::cerr|std::clog|f(printf|puts)[[:space:]]*\([^;]*\bstderr\b' src)
status=0
if [ -n "$found" ]; then
    echo "$found" | sed 's/$/  <- use the module'"'"'s logging category (qCWarning, qCDebug)/'
    status=1
fi
# ... and through its own module's category, not a neighbour's.
grep -rnoE --include='*.cpp' --include='*.h' 'qC(Debug|Info|Warning|Critical)[[:space:]]*\([[:alnum:]_:]+' src |
    awk -F: '
BEGIN { own["VumoUI"] = "uiLog"; own["VumoPlatform"] = "platformLog"; own["VumoServices"] = "servicesLog"
        own["VumoNotch"] = "notchLog"; own["VumoSync"] = "syncLog"; own["helpers"] = "helperLog" }
{
    split($1, parts, "/"); category = $0; sub(/.*[(:]/, "", category)
    if (category != own[parts[2]]) { printf "%s:%s: %s  <- %s writes to %s\n", $1, $2, category, parts[2], own[parts[2]]; bad = 1 }
}
END { exit bad }' || status=1
[ "$status" -eq 0 ] && echo "check-logging: every warning goes through its module's logging category"
exit "$status"

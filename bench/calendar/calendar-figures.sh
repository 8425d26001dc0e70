#!/usr/bin/env bash
# Figures of the calendar store on a private evolution-data-server: a calendar of 5,000 events (eight a
# day) plus one daily recurring event, read a 15-day window at a time: seconds per fetch, and the main
# thread's longest stall meanwhile, which should stay near the 1 ms of the timer that measures it.
# Usage: bench/calendar/calendar-figures.sh <release build folder>
set -euo pipefail
. "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bench/vumo-calendar-run
run="$build/bench/vumo-calendar-run"
EVENTS="${EVENTS:-5000}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$EVENTS" >"$work/bench.ics" <<'PY'
import datetime, sys
count = int(sys.argv[1])
day = datetime.date(2026, 1, 1)
print("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vumo figures//EN\r")
print("BEGIN:VEVENT\r\nUID:daily\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260101T073000Z\r\n"
      "DTEND:20260101T074500Z\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Daily\r\nEND:VEVENT\r")
for i in range(count):
    start = datetime.datetime.combine(day + datetime.timedelta(days=i // 8), datetime.time(8 + i % 8))
    end = start + datetime.timedelta(minutes=45)
    print(f"BEGIN:VEVENT\r\nUID:event-{i}\r\nDTSTAMP:20260101T000000Z\r\n"
          f"DTSTART:{start:%Y%m%dT%H%M%S}Z\r\nDTEND:{end:%Y%m%dT%H%M%S}Z\r\n"
          f"SUMMARY:Event {i}\r\nLOCATION:Room {i % 12}\r\nDESCRIPTION:Notes for event {i}\r\nEND:VEVENT\r")
print("END:VCALENDAR\r")
PY

for i in 1 2 3; do
    printf 'run %d: ' "$i"
    "$here/../../tests/harness/vumo-test-env" --with=dbus,eds -- "$run" "$work/bench.ics" 2026-03-01T00:00:00Z
done

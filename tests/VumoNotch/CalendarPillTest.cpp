/*
 * Checks how calendarPill turns an event and the current time into a pill. A row gives an id, a
 * title and the seconds until the start; the event is built from these, and expectFields compares
 * the pill with a full set of expected fields.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/CalendarPill.h"

#include <vector>

using namespace vumo;
using namespace vumo::app::rig;

TEST(CalendarPillTest, AnEventAboutToStartShowsTheWholeMinutesLeft) {
    const kit::Date now = kit::Date::fromSecondsSince1970(1'800'000'000);
    // Holds the fields that are the same for all rows, so a row spells out just the key, title and
    // subtitle.
    const auto pill = [](std::string key, std::string title, std::string subtitle) {
        return kit::ActivityPayloadFields{.kind = kit::ActivityKind::calendar,
                                          .priority = kit::ActivityPriority::queued,
                                          .dedupeKey = std::move(key),
                                          .leading = tinted("calendar", kit::TintName::sage),
                                          .title = std::move(title),
                                          .subtitle = std::move(subtitle),
                                          .trailing = none,
                                          .duration = 6,
                                          .interaction = kit::interaction::OpenRuda{kit::RudaTab::ruda}};
    };
    struct Row {
        std::string name;
        QString id;
        QString title;
        kit::TimeInterval startsIn;
        kit::ActivityPayloadFields pill;
    };
    // Minutes are rounded down: 119.9 seconds give 1 and 3599 give 59. Below 60 seconds, and after
    // the start, the text is "Starting now". The key is "calendar-" with the id unchanged, slash
    // included.
    const std::vector<Row> rows{
        {"starting this instant", "a1", "Standup", 0, pill("calendar-a1", "Standup", "Starting now")},
        {"begun a minute and a half ago", "a1", "Standup", -90,
         pill("calendar-a1", "Standup", "Starting now")},
        {"under a minute away", "a1", "Standup", 59.9, pill("calendar-a1", "Standup", "Starting now")},
        {"one minute away", "a1", "Standup", 60, pill("calendar-a1", "Standup", "in 1 min")},
        {"just under two minutes away", "a1", "Standup", 119.9, pill("calendar-a1", "Standup", "in 1 min")},
        {"five minutes away", "b/2", "Design review", 300, pill("calendar-b/2", "Design review", "in 5 min")},
        {"an hour away, less a second", "c", "Lunch", 3599, pill("calendar-c", "Lunch", "in 59 min")},
        {"an empty title stays empty", "d", "", 120, pill("calendar-d", "", "in 2 min")},
    };
    for (const auto& row : rows) {
        services::CalendarEvent event;
        event.id = row.id;
        event.title = row.title;
        event.start = now + row.startsIn;
        // Half an hour long, so the event that began 90 seconds ago is still running.
        event.end = event.start + 1800;
        expectFields(app::calendarPill(event, now), row.pill, row.name);
    }
}

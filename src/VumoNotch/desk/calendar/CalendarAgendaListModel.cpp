/*
 * Serves the agenda's lines to QML by role and finds the event behind a row's key. A line without
 * an event is a header, and the roles that read the event answer it with an empty or false value.
 * When a line with a known key arrives again, refresh compares it with the kept one and names the
 * roles that changed, so a new role in data needs its check there as well.
 */
#include "VumoNotch/desk/calendar/CalendarAgendaListModel.h"

namespace vumo::app {

QVariant CalendarAgendaListModel::data(const QModelIndex& index, int role) const {
    const CalendarAgendaLine* line = at(index.row());
    if (!index.isValid() || line == nullptr) {
        return {};
    }
    const services::CalendarEvent* event = line->event ? &*line->event : nullptr;
    switch (role) {
    case keyRole:
        return line->key;
    case isHeaderRole:
        return event == nullptr;
    case textRole:
        return line->text;
    case timeTextRole:
        return line->timeText;
    case locationRole:
        return event && event->location ? *event->location : QString();
    case barColorRole:
        // Undefined when the event has no calendar colour; the view draws its own then.
        if (event && event->calendarColor) {
            return QColor::fromRgbF(static_cast<float>(event->calendarColor->red),
                                    static_cast<float>(event->calendarColor->green),
                                    static_cast<float>(event->calendarColor->blue));
        }
        return {};
    case hasMeetingLinkRole:
        return event && event->meetingURL.has_value();
    case runningRole:
        return line->look == CalendarAgenda::Look::running;
    case endedRole:
        return line->look == CalendarAgenda::Look::ended;
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarAgendaListModel::roleNames() const {
    return {{keyRole, "key"},
            {isHeaderRole, "isHeader"},
            {textRole, "text"},
            {timeTextRole, "timeText"},
            {locationRole, "location"},
            {barColorRole, "barColor"},
            {hasMeetingLinkRole, "hasMeetingLink"},
            {runningRole, "running"},
            {endedRole, "ended"}};
}

// The pointer leads into the model's own row and lasts only until the rows change, so a caller
// whose action may update the list copies the event first.
const services::CalendarEvent* CalendarAgendaListModel::event(const QString& key) const {
    for (const CalendarAgendaLine& line : rows()) {
        if (line.key == key && line.event) {
            return &*line.event;
        }
    }
    return nullptr;
}

QList<int> CalendarAgendaListModel::refresh(CalendarAgendaLine& kept, const CalendarAgendaLine& line) {
    if (kept == line) {
        return {};
    }
    QList<int> roles;
    if (kept.text != line.text) {
        roles << textRole;
    }
    if (kept.timeText != line.timeText) {
        roles << timeTextRole;
    }
    // Both flags come from the one look, so they are announced together, even where only one
    // changes, as from upcoming to running.
    if (kept.look != line.look) {
        roles << runningRole << endedRole;
    }
    if (kept.event != line.event) {
        // These three roles read from the event. Its other changes, such as a new title, are
        // announced by the comparisons above.
        roles << locationRole << barColorRole << hasMeetingLinkRole;
    }
    // Overwritten last, since the comparisons need the old values.
    kept = line;
    return roles;
}

} // namespace vumo::app

#pragma once

#include "VumoNotch/desk/calendar/CalendarAgenda.h"
#include "VumoNotch/views/KeyedListModel.h"

#include <QColor>
#include <QString>

#include <optional>

namespace vumo::app {

// One line of the agenda: a day's header or one of its events, as drawn at the widget's clock.
struct CalendarAgendaLine {
    // "day:" and the day for a header, the event's id for an event.
    QString key;
    QString text; // the header, or the event's title
    // The event shown; none for a header.
    std::optional<services::CalendarEvent> event;
    QString timeText;
    CalendarAgenda::Look look = CalendarAgenda::Look::upcoming;

    friend bool operator==(const CalendarAgendaLine&, const CalendarAgendaLine&) = default;
};

// The agenda's headers and rows in one list, keyed so that a row that stays keeps its delegate while
// the clock ticks and events come and go. Main thread only.
class CalendarAgendaListModel final : public KeyedListModel<CalendarAgendaLine, CalendarAgendaLine> {
    Q_OBJECT
public:
    enum Role {
        keyRole = Qt::UserRole + 1,
        isHeaderRole,
        textRole,
        timeTextRole,
        locationRole,
        barColorRole,
        hasMeetingLinkRole,
        runningRole,
        endedRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The event of the row with this key; null for a header or a key no longer listed.
    const services::CalendarEvent* event(const QString& key) const;
    const CalendarAgendaLine* lineAt(int index) const { return at(index); }

protected:
    bool sameKey(const CalendarAgendaLine& kept, const CalendarAgendaLine& line) const override {
        return kept.key == line.key;
    }
    CalendarAgendaLine make(const CalendarAgendaLine& line) override { return line; }
    QList<int> refresh(CalendarAgendaLine& kept, const CalendarAgendaLine& line) override;
};

} // namespace vumo::app

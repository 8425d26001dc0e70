/*
 * Keeps the calendar widget's lines and its empty or access state in step with the calendar
 * service and a ticking clock. A tick, a change of events or access and a change of services all
 * end in refresh, which rebuilds the whole agenda; the keyed list and a comparison with the last
 * content then limit what QML is told. Clicks go the other way, through the calendar actions.
 */
#include "VumoNotch/desk/calendar/CalendarWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoServices/calendar/CalendarService.h"

namespace vumo::app {

CalendarWidgetPresenter::CalendarWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                                 const kit::ClockSource& clock,
                                                 platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_calendarActions(actions), m_source(clock),
      m_clock(clock, scheduler, tickInterval) {
    connect(&m_clock, &ViewClock::ticked, this, &CalendarWidgetPresenter::refresh);
    connect(&m_actions.hub(), &RudaHub::servicesChanged, this, [this] {
        // Following comes first, so that refresh reads from a service already being listened to.
        follow();
        refresh();
    });
    follow();
    // Without this first pass the widget would claim to show an agenda, yet have no lines, until a
    // tick or signal came.
    refresh();
}

void CalendarWidgetPresenter::setShown(bool shown) {
    m_clock.setShown(shown);
}

void CalendarWidgetPresenter::act() {
    if (!m_content) {
        return;
    }
    // Acts on the content last announced, so the effect matches the title on the button.
    switch (m_content->action) {
    case CalendarAgenda::Action::requestAccess:
        m_calendarActions.requestCalendarAccess();
        break;
    case CalendarAgenda::Action::openSettings:
        m_calendarActions.openCalendarSettings();
        break;
    case CalendarAgenda::Action::none:
        break;
    }
}

void CalendarWidgetPresenter::open(const QString& key) {
    if (const services::CalendarEvent* event = m_lines.event(key)) {
        // A copy: opening may refresh the rows.
        const services::CalendarEvent chosen = *event;
        m_calendarActions.openCalendarEvent(chosen);
    }
}

void CalendarWidgetPresenter::follow() {
    // The old connections go first: a service that stays through the change would otherwise be
    // connected twice and refresh twice for each signal. On the first call the handles are empty
    // and disconnecting does nothing.
    disconnect(m_eventsConnection);
    disconnect(m_accessConnection);
    if (services::CalendarService* calendar = m_actions.hub().calendarService()) {
        m_eventsConnection = connect(calendar, &services::CalendarService::eventsChanged, this,
                                     &CalendarWidgetPresenter::refresh);
        m_accessConnection = connect(calendar, &services::CalendarService::accessChanged, this,
                                     &CalendarWidgetPresenter::refresh);
    }
}

void CalendarWidgetPresenter::refresh() {
    const services::CalendarService* calendar = m_actions.hub().calendarService();
    // Without a service the state is that of access never asked for, not an empty agenda.
    const services::CalendarAccess access =
        calendar ? calendar->access() : services::CalendarAccess::notDetermined;
    const std::vector<services::CalendarService::Day> days =
        calendar ? calendar->grouped() : std::vector<services::CalendarService::Day>{};

    std::optional<CalendarAgenda::AccessContent> content =
        CalendarAgenda::accessContent(access, !days.empty());
    std::vector<CalendarAgendaLine> lines;
    // While a state stands in for the agenda the lines stay empty, and the update below clears the
    // rows shown earlier.
    if (!content) {
        const kit::Date now = m_clock.now();
        // The widget's clock can trail the source, which matters at midnight: with now at 23:59:50
        // and present at 00:00:10, the new day's header already reads Today.
        const kit::Date present = m_source.now();
        for (const services::CalendarService::Day& day : days) {
            // Three fixed decimals give a day the same key at each refresh, 86400 s becoming
            // day:86400.000, and the prefix sets headers apart from event ids.
            lines.push_back({QStringLiteral("day:") + QString::number(day.day.secondsSince1970(), 'f', 3),
                             CalendarAgenda::dayLabel(day.day, now, present),
                             std::nullopt,
                             {},
                             CalendarAgenda::Look::upcoming});
            for (const services::CalendarEvent& event : day.events) {
                lines.push_back({event.id, event.title, event, CalendarAgenda::timeLabel(event, now),
                                 CalendarAgenda::look(event, now)});
            }
        }
    }
    // The rows are in place before contentChanged lets the view switch to them.
    m_lines.update(lines);
    // Equal content sends no signal, so a tick does not make QML read the state again.
    if (content != m_content) {
        m_content = std::move(content);
        emit contentChanged();
    }
}

// The agenda of the user's calendars.
RudaWidgetKind calendarWidgetKind(const RudaWidgetEnvironment& environment) {
    // The lambda holds its own copy of the environment, since it may run after this call has
    // returned.
    return {QStringLiteral("CalendarWidget.qml"),
            [environment](NotchViewModel& model, RudaActions& actions) -> std::unique_ptr<QObject> {
                return std::make_unique<CalendarWidgetPresenter>(model, actions, environment.clock,
                                                                 environment.scheduler);
            }};
}

} // namespace vumo::app

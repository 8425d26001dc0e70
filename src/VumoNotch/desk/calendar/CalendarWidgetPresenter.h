#pragma once

#include "VumoNotch/desk/calendar/CalendarActions.h"

#include "VumoKit/support/Date.h"
#include "VumoNotch/desk/calendar/CalendarAgenda.h"
#include "VumoNotch/desk/calendar/CalendarAgendaListModel.h"
#include "VumoNotch/views/ViewClock.h"

#include <QMetaObject>
#include <QObject>

#include <optional>

namespace vumo::kit {
class ClockSource;
}
namespace vumo::platform {
class Scheduler;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The Desk's calendar widget: the calendar service's days as headers and rows, with time labels and
// highlighting that follow a clock read every 30 s while the widget is shown; while the events may
// not be read (or there are none), the state that says so and offers the way on.
class CalendarWidgetPresenter final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* lines READ lines CONSTANT)
    // False while the empty or access state shows in place of the agenda.
    Q_PROPERTY(bool showsAgenda READ showsAgenda NOTIFY contentChanged)
    Q_PROPERTY(QString stateSymbol READ stateSymbol NOTIFY contentChanged)
    Q_PROPERTY(QString stateMessage READ stateMessage NOTIFY contentChanged)
    Q_PROPERTY(QString stateDetail READ stateDetail NOTIFY contentChanged)
    // Empty when the state offers no button.
    Q_PROPERTY(QString stateActionTitle READ stateActionTitle NOTIFY contentChanged)

public:
    static constexpr kit::TimeInterval tickInterval = 30;

    // Everything given must outlive the presenter.
    CalendarWidgetPresenter(NotchViewModel& model, RudaActions& actions, const kit::ClockSource& clock,
                            platform::Scheduler& scheduler, QObject* parent = nullptr);

    CalendarAgendaListModel* lines() { return &m_lines; }
    bool showsAgenda() const { return !m_content; }
    QString stateSymbol() const { return m_content ? m_content->symbol : QString(); }
    QString stateMessage() const { return m_content ? m_content->message : QString(); }
    QString stateDetail() const { return m_content ? m_content->detail : QString(); }
    QString stateActionTitle() const { return m_content ? m_content->actionTitle : QString(); }

    // The view came on screen or left it; the clock ticks only in between.
    Q_INVOKABLE void setShown(bool shown);
    // The state's button.
    Q_INVOKABLE void act();
    // Opens the event of the row; a header or a key no longer listed does nothing.
    Q_INVOKABLE void open(const QString& key);

signals:
    void contentChanged();

private:
    void follow();
    void refresh();

    NotchViewModel& m_model;
    RudaActions& m_actions;
    CalendarActions m_calendarActions;
    const kit::ClockSource& m_source;
    ViewClock m_clock;
    CalendarAgendaListModel m_lines;
    std::optional<CalendarAgenda::AccessContent> m_content;
    QMetaObject::Connection m_eventsConnection;
    QMetaObject::Connection m_accessConnection;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind calendarWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app

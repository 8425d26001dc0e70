/*
 * Keeps one PomodoroContent up to date for the view. Ticks of the view's clock, changes the
 * director reports and a change of director all end in refresh(), which reads the engine anew and
 * signals only when the content differs. The buttons change nothing here themselves: they pass the
 * request to the director, and its report brings the new state back.
 */
#include "VumoNotch/desk/pomodoro/PomodoroWidgetPresenter.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/buddy/BuddyDirector.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/pomodoro/PomodoroReadout.h"

namespace vumo::app {

namespace {

// The time shows to the second; twice a second keeps it from lagging visibly.
constexpr kit::TimeInterval tickInterval = 0.5;

} // namespace

PomodoroWidgetPresenter::PomodoroWidgetPresenter(RudaHub& hub, const kit::ClockSource& clock,
                                                 platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_hub(hub), m_clock(clock), m_viewClock(clock, scheduler, tickInterval) {
    connect(&m_hub, &RudaHub::buddyDirectorChanged, this, &PomodoroWidgetPresenter::follow);
    connect(&m_viewClock, &ViewClock::ticked, this, &PomodoroWidgetPresenter::refresh);
    // The signal tells only of later changes, so a director that is already there is picked up
    // here.
    follow();
}

PomodoroWidgetPresenter::~PomodoroWidgetPresenter() = default;

void PomodoroWidgetPresenter::follow() {
    // Ends the watch on the previous director before asking for the current one, which may be
    // none.
    m_watch.reset();
    if (BuddyDirector* director = m_hub.buddyDirector()) {
        m_watch = director->observeChange([this] {
            // A clock just started shows its whole length, not a second more from a stale reading.
            m_viewClock.readNow();
            refresh();
        });
    }
    refresh();
}

void PomodoroWidgetPresenter::refresh() {
    const BuddyDirector* director = m_hub.buddyDirector();
    PomodoroContent content = PomodoroContent::from(
        director ? director->pomodoro() : PomodoroReadout::fallbackEngine(), m_viewClock.now());
    // With a tick every half second, many readings give the same text and ring, above all while
    // idle or paused; these cause no redraw.
    if (content == m_content) {
        return;
    }
    m_content = std::move(content);
    emit contentChanged();
}

void PomodoroWidgetPresenter::start() {
    if (BuddyDirector* director = m_hub.buddyDirector()) {
        // Takes the time from the clock itself, since the view clock's reading can be as old as
        // its last tick.
        director->startPomodoro(m_clock.now());
    }
}

void PomodoroWidgetPresenter::togglePause() {
    if (BuddyDirector* director = m_hub.buddyDirector()) {
        director->togglePomodoroPause(m_clock.now());
    }
}

void PomodoroWidgetPresenter::skip() {
    if (BuddyDirector* director = m_hub.buddyDirector()) {
        director->skipPomodoroPhase(m_clock.now());
    }
}

void PomodoroWidgetPresenter::stop() {
    if (BuddyDirector* director = m_hub.buddyDirector()) {
        director->stopPomodoro();
    }
}

void PomodoroWidgetPresenter::setShown(bool shown) {
    m_viewClock.setShown(shown);
}

// The pomodoro clock of the buddy director.
RudaWidgetKind pomodoroWidgetKind(const RudaWidgetEnvironment& environment) {
    return {QStringLiteral("PomodoroWidget.qml"),
            [environment](NotchViewModel&, RudaActions& actions) -> std::unique_ptr<QObject> {
                // Runs after this function has returned, so the lambda holds its own copy of the
                // environment and not the reference.
                return std::make_unique<PomodoroWidgetPresenter>(actions.hub(), environment.clock,
                                                                 environment.scheduler);
            }};
}

} // namespace vumo::app

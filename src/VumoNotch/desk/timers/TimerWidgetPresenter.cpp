/*
 * Shows the hub's countdowns as rows and holds the length chosen for the next one. A clock tick
 * and the hub's timersChanged both lead to refreshRows(), and each sets m_now first, because the
 * rows are worked out at that time. Wheels and preset chips both end in setDuration(), which alone
 * writes the length and announces what changed with it. Starting, toggling and removing go out
 * through m_timerActions; the rows are not edited here directly.
 */
#include "VumoNotch/desk/timers/TimerWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/timers/DurationComponents.h"
#include "VumoNotch/desk/timers/TimerDisplay.h"
#include "VumoPlatform/haptics/HapticFeedback.h"

#include <QCoreApplication>
#include <QPointer>

namespace vumo::app {

namespace {

constexpr double tickInterval = 0.5;

// Doubles as the range check for m_lastHaptic: only 0 to 2 name a wheel and the array has three
// slots, so callers test the result before they index with the number.
std::optional<DurationComponents::Wheel> wheelAt(int index) {
    switch (index) {
    case 0:
        return DurationComponents::Wheel::hours;
    case 1:
        return DurationComponents::Wheel::minutes;
    case 2:
        return DurationComponents::Wheel::seconds;
    default:
        return std::nullopt;
    }
}

} // namespace

// m_clock is declared before m_now in the class, so it is already built when m_now reads its first
// time from it. Swapping those members would read an unbuilt clock.
TimerWidgetPresenter::TimerWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                           const kit::ClockSource& clock, platform::Scheduler& scheduler,
                                           platform::HapticFeedback& haptics, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_timerActions(actions), m_source(clock),
      m_haptics(haptics), m_clock(clock, scheduler, tickInterval), m_now(m_clock.now()) {
    connect(&m_clock, &ViewClock::ticked, this, [this] {
        m_now = m_clock.now();
        refreshRows();
    });
    connect(&m_actions.hub(), &RudaHub::timersChanged, this, [this] {
        // Read afresh, so a countdown that has just started shows its whole length.
        m_now = m_source.now();
        refreshRows();
    });
    // The signals report only later changes, so countdowns already running are listed here.
    refreshRows();
}

// Worked out from m_duration on each call and not stored, so the three wheels cannot fall out of
// step with the total.
int TimerWidgetPresenter::hours() const {
    return DurationComponents::of(m_duration).hours;
}

int TimerWidgetPresenter::minutes() const {
    return DurationComponents::of(m_duration).minutes;
}

int TimerWidgetPresenter::seconds() const {
    return DurationComponents::of(m_duration).seconds;
}

QStringList TimerWidgetPresenter::presetTexts() const {
    QStringList texts;
    for (const double preset : TimerDisplay::presets) {
        texts << TimerDisplay::presetText(preset);
    }
    return texts;
}

// The index counts through the same array as presetTexts(), so it names the chip at that place.
// The first match wins.
int TimerWidgetPresenter::selectedPreset() const {
    for (std::size_t i = 0; i < TimerDisplay::presets.size(); ++i) {
        if (TimerDisplay::presetSelected(m_duration, TimerDisplay::presets[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TimerWidgetPresenter::canStart() const {
    return TimerDisplay::canStart(m_duration);
}

void TimerWidgetPresenter::setShown(bool shown) {
    m_clock.setShown(shown);
}

void TimerWidgetPresenter::choosePreset(int index) {
    // Checked while still signed: -1, which selectedPreset() gives for no chip, would turn into a
    // huge index once cast.
    if (index >= 0 && index < static_cast<int>(TimerDisplay::presets.size())) {
        setDuration(TimerDisplay::presets[static_cast<std::size_t>(index)]);
    }
}

void TimerWidgetPresenter::wheelAppeared(int wheel, int value) {
    if (!wheelAt(wheel)) {
        return;
    }
    // With no last tick stored, haptic() plays at once, even if this wheel ticked less than
    // hapticSpacing ago.
    m_lastHaptic[static_cast<std::size_t>(wheel)].reset();
    wheelMoved(wheel, value);
}

void TimerWidgetPresenter::wheelMoved(int wheel, int value) {
    const auto which = wheelAt(wheel);
    if (!which) {
        return;
    }
    // Comes before the write and does not depend on it: a move that leaves the total as it was is
    // still felt, though setDuration() then returns early.
    haptic(wheel);
    setDuration(DurationComponents::withWheel(m_duration, *which, value));
}

void TimerWidgetPresenter::start() {
    // Asked again here, so a call that arrives while the length is too short adds nothing.
    if (canStart()) {
        m_timerActions.addTimer(m_duration);
    }
}

void TimerWidgetPresenter::addTimer() {
    m_timerActions.addTimer(m_duration);
}

void TimerWidgetPresenter::toggle(const QString& id) {
    if (const services::VumoTimer* timer = m_rows.timer(id)) {
        // A copy: the toggle replaces the rows.
        const services::VumoTimer chosen = *timer;
        m_timerActions.toggleTimer(chosen);
    }
}

void TimerWidgetPresenter::showMenu(const QString& id, QPointF globalPosition) {
    const services::VumoTimer* timer = m_rows.timer(id);
    if (timer == nullptr) {
        return;
    }
    // The menu may outlive this presenter (a window closing under an open menu).
    const QPointer<TimerWidgetPresenter> self(this);
    // The action holds a copy of the countdown, not the pointer into m_rows, since a tick or a
    // change in the hub can refresh the rows while the menu is open.
    const NotchMenu menu{NotchMenuEntry::item(
        QCoreApplication::translate("TimerWidget", "Remove").toStdString(), [self, chosen = *timer] {
            if (self) {
                self->m_timerActions.removeTimer(chosen);
            }
        })};
    m_actions.popUpMenu(menu, globalPosition.toPoint());
}

void TimerWidgetPresenter::setDuration(double duration) {
    // The exact comparison is what ends the loop when a wheel writes back the value it was just
    // given.
    if (duration == m_duration) {
        return;
    }
    // Taken before the write so that choiceChanged goes out only when one of these five really
    // differs; otherwise durationChanged goes out alone.
    const int wasHours = hours();
    const int wasMinutes = minutes();
    const int wasSeconds = seconds();
    const int wasSelected = selectedPreset();
    const bool couldStart = canStart();
    m_duration = duration;
    emit durationChanged();
    // Reads the current state, not the argument: a durationChanged handler may already have set
    // another length through a nested call.
    if (wasHours != hours() || wasMinutes != minutes() || wasSeconds != seconds() ||
        wasSelected != selectedPreset() || couldStart != canStart()) {
        emit choiceChanged();
    }
}

void TimerWidgetPresenter::refreshRows() {
    // Must be read before the update, because hasTimers() counts the rows themselves.
    const bool had = hasTimers();
    std::vector<TimerRow> rows;
    for (const services::VumoTimer& timer : m_actions.hub().timers()) {
        // One m_now serves the whole pass, so the rows all show the same instant.
        rows.push_back(TimerRow::at(timer, m_now));
    }
    m_rows.update(rows);
    // Only the step between none and some is announced: going from one countdown to two emits
    // nothing here.
    if (had != hasTimers()) {
        emit hasTimersChanged();
    }
}

// Expects a wheel from 0 to 2; both callers have checked it with wheelAt().
void TimerWidgetPresenter::haptic(int wheel) {
    const kit::Date now = m_source.now();
    std::optional<kit::Date>& last = m_lastHaptic[static_cast<std::size_t>(wheel)];
    // A skipped tick leaves the stored time alone, so spacing counts from the last tick played.
    // With moves at 0, 0.03 and 0.05 s, the first plays, the second is dropped and the third
    // plays, being 0.05 s after the first.
    if (!last || now - *last > hapticSpacing) {
        last = now;
        m_haptics.performAlignment();
    }
}

// The countdowns, and the choice of a new one's length while there is none.
RudaWidgetKind timerWidgetKind(const RudaWidgetEnvironment& environment) {
    // The environment is captured by copy because the factory runs later, when the object behind
    // the parameter may be gone. What it refers to must still outlive each presenter made.
    return {QStringLiteral("TimerWidget.qml"), [environment](NotchViewModel& model, RudaActions& actions) {
                return std::make_unique<TimerWidgetPresenter>(model, actions, environment.clock,
                                                              environment.scheduler, environment.haptics);
            }};
}

} // namespace vumo::app

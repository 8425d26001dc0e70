/*
 * Caches the time that a view shows and has the scheduler refresh it at a fixed interval. The
 * nonzero timer id doubles as the running flag that setShown() compares against.
 */
#include "VumoNotch/views/ViewClock.h"

#include "VumoKit/support/ClockSource.h"

namespace vumo::app {

ViewClock::ViewClock(const kit::ClockSource& clock, platform::Scheduler& scheduler,
                     kit::TimeInterval interval, QObject* parent)
    : QObject(parent), m_clock(clock), m_scheduler(scheduler), m_interval(interval), m_now(clock.now()) {}

ViewClock::~ViewClock() {
    setShown(false);
}

void ViewClock::setShown(bool shown) {
    if (shown == isRunning()) {
        return;
    }
    if (!shown) {
        m_scheduler.cancel(m_timer);
        m_timer = 0;
        return;
    }
    // The id is stored before the first tick, so a ticked() handler already finds the clock
    // running and can hide it again.
    m_timer = m_scheduler.scheduleRepeating(m_interval, [this] { tick(); });
    tick();
}

void ViewClock::readNow() {
    m_now = m_clock.now();
}

void ViewClock::tick() {
    m_now = m_clock.now();
    emit ticked();
}

} // namespace vumo::app

#include "VumoNotch/shell/AppTick.h"

#include "VumoKit/activity/ActivityCoordinator.h"

namespace vumo::app {

AppTick::AppTick(kit::ActivityCoordinator& coordinator, ActivitySurface& surface)
    : m_coordinator(coordinator), m_surface(surface) {}

AppTick::~AppTick() {
    if (m_scheduler != nullptr) {
        m_scheduler->cancel(m_timer);
    }
}

void AppTick::addDuty(Slot slot, std::function<void()> duty) {
    m_duties[static_cast<std::size_t>(slot)].push_back(std::move(duty));
}

void AppTick::start(platform::Scheduler& scheduler) {
    if (m_scheduler != nullptr) {
        m_scheduler->cancel(m_timer);
    }
    m_scheduler = &scheduler;
    m_timer = scheduler.scheduleRepeating(interval, [this] { step(); });
}

void AppTick::step() {
    // The drag check runs before the count moves, the slower duties after; their cadence counts from 1.
    for (const auto& duty : m_duties[static_cast<std::size_t>(Slot::drag)]) {
        duty();
    }
    const std::int64_t n = ++m_count;
    for (Slot slot : {Slot::calendar, Slot::clipboard, Slot::buddy}) {
        if (n % period(slot) == 0) {
            for (const auto& duty : m_duties[static_cast<std::size_t>(slot)]) {
                duty();
            }
        }
    }
    resyncAfterDrawerClosed();
    if (m_coordinator.tick()) {
        m_surface.showCurrent();
    }
}

// A pill that arrived while a drawer was open, and was ignored by it, shows once the drawer closes.
void AppTick::resyncAfterDrawerClosed() {
    const bool open = m_surface.isAnyDrawerOpen();
    if (m_coordinator.current().has_value() && m_drawerWasOpen && !open) {
        m_surface.showCurrent();
    }
    m_drawerWasOpen = open;
}

} // namespace vumo::app

#include "VumoServices/eventtap/EventTapService.h"

#include <cmath>

namespace vumo::services {

using platform::SystemEvent;

EventTapService::EventTapService(platform::EventTapSystem& system, platform::Scheduler& scheduler,
                                 const kit::ClockSource& clock)
    : system(system), scheduler(scheduler), clock(clock) {}

// The tap's callback and the timers use `this`; all of them end here.
EventTapService::~EventTapService() {
    scheduler.cancel(degradeTimer);
    stop();
}

EventTapService::Status EventTapService::setStatus(Status status) {
    m_status = std::move(status);
    if (onStatusChange) {
        onStatusChange(m_status);
    }
    return m_status;
}

EventTapService::Status EventTapService::start(Mode requested) {
    stop();
    if (system.inputMonitoringAccess() != InputMonitoring::granted) {
        return setStatus(Status::needsInputMonitoring());
    }
    if (requested == Mode::intercept && !system.isAccessibilityTrusted()) {
        return setStatus(Status::needsAccessibility());
    }
    tap = system.createTap(requested == Mode::listen,
                           [this](platform::EventTapSystem::Delivery delivery, const SystemEvent& event) {
                               if (delivery != platform::EventTapSystem::Delivery::event) {
                                   if (tap) {
                                       tap->setEnabled(true);
                                   }
                                   return false;
                               }
                               return process(event);
                           });
    if (!tap) {
        return setStatus(requested == Mode::intercept ? Status::needsAccessibility()
                                                      : Status::needsInputMonitoring());
    }
    mode = requested;
    tap->setEnabled(true);
    startHealthMonitor();
    return setStatus(Status::running(requested));
}

void EventTapService::stop() {
    if (healthTimer != 0) {
        scheduler.cancel(healthTimer);
        healthTimer = 0;
    }
    tap.reset();
    if (m_status == Status::stopped()) {
        return;
    }
    setStatus(Status::stopped());
}

void EventTapService::startHealthMonitor() {
    healthTimer = scheduler.scheduleRepeating(healthInterval, [this] {
        if (tap && !tap->isEnabled()) {
            tap->setEnabled(true);
        }
    });
}

bool EventTapService::process(const SystemEvent& event) {
    if (event.type != SystemEvent::systemDefinedType || event.subtype != SystemEvent::auxControlSubtype) {
        return false;
    }
    const auto key = platform::mediaKeyFromRawValue((event.data1 >> 16) & 0xFFFF);
    if (!key || !handler) {
        return false;
    }
    constexpr std::uint64_t fineAdjust = SystemEvent::shiftFlag | SystemEvent::optionFlag;
    const MediaKeyEvent decoded{*key, (event.data1 & 0xFF00) == 0x0A00, (event.data1 & 1) != 0,
                                (event.modifierFlags & fineAdjust) == fineAdjust};

    const auto before = clock.now();
    const bool consumed = handler(decoded);
    const double elapsed = (clock.now() - before) * 1000.0;

    if (elapsed > slowHandlerMilliseconds) {
        ++slowCallbackStrikes;
        // One pending degrade is enough; the destructor can cancel it.
        if (slowCallbackStrikes >= 2 && mode == Mode::intercept && degradeTimer == 0) {
            degradeTimer = scheduler.scheduleOnce(0, [this, elapsed] { degrade(elapsed); });
        }
    } else {
        slowCallbackStrikes = 0;
    }
    return consumed && mode == Mode::intercept;
}

void EventTapService::degrade(double elapsedMilliseconds) {
    degradeTimer = 0;
    // When even listening is not allowed, the permission status says more than a degrade would.
    if (!start(Mode::listen).isRunning()) {
        return;
    }
    const auto milliseconds = static_cast<long long>(std::trunc(elapsedMilliseconds));
    setStatus(Status::degradedToListen("handler took " + std::to_string(milliseconds) + " ms twice"));
}

} // namespace vumo::services

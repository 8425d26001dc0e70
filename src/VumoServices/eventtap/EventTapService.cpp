/*
 * Runs an event tap for media keys and keeps a status that tells listeners how it is doing.
 * start() checks permissions, creates the tap and starts a health timer; each tap event then goes
 * through process(), which decodes it, calls the handler and times it. Two slow calls in a row
 * while intercepting schedule degrade(), which restarts the service in listen mode. Every status
 * change passes through setStatus().
 */
#include "VumoServices/eventtap/EventTapService.h"

namespace vumo::services {

using platform::SystemEvent;

EventTapService::EventTapService(platform::EventTapSystem& system, platform::Scheduler& scheduler,
                                 const kit::MonotonicSource& monotonic)
    : m_system(system), m_scheduler(scheduler), m_monotonic(monotonic) {}

// The tap's callback and the timers use `this`; all of them end here.
EventTapService::~EventTapService() {
    m_scheduler.cancel(m_degradeTimer);
    // Reports the stopped status if the service was not stopped yet, so onStatusChange can still
    // be called during destruction.
    stop();
}

EventTapService::Status EventTapService::setStatus(Status status) {
    m_status = std::move(status);
    // Called synchronously, and also when the new status equals the old one. The return value is
    // read afterwards, so it reflects any change the listener made.
    if (onStatusChange) {
        onStatusChange(m_status);
    }
    return m_status;
}

EventTapService::Status EventTapService::start(Mode requested) {
    // Clears the old tap and health timer first, so a restart never leaves two of either;
    // listeners see "stopped" in between if the service was not stopped.
    stop();
    // Both modes need input monitoring; only intercepting also needs accessibility.
    if (m_system.inputMonitoringAccess() != InputMonitoring::granted) {
        return setStatus(Status::needsInputMonitoring());
    }
    if (requested == Mode::intercept && !m_system.isAccessibilityTrusted()) {
        return setStatus(Status::needsAccessibility());
    }
    m_tap = m_system.createTap(requested == Mode::listen,
                               [this](platform::EventTapSystem::Delivery delivery, const SystemEvent& event) {
                                   if (delivery != platform::EventTapSystem::Delivery::event) {
                                       // Switches the tap back on at once instead of waiting for
                                       // the health timer. The check covers a delivery that comes
                                       // before createTap() has returned and m_tap is set.
                                       if (m_tap) {
                                           m_tap->setEnabled(true);
                                       }
                                       return false;
                                   }
                                   return process(event);
                               });
    if (!m_tap) {
        return setStatus(requested == Mode::intercept ? Status::needsAccessibility()
                                                      : Status::needsInputMonitoring());
    }
    // Set before the tap is enabled, because process() reads the mode to decide whether a key may
    // be swallowed.
    m_mode = requested;
    m_tap->setEnabled(true);
    startHealthMonitor();
    return setStatus(Status::running(requested));
}

void EventTapService::stop() {
    if (m_healthTimer != 0) {
        m_scheduler.cancel(m_healthTimer);
        m_healthTimer = 0;
    }
    m_tap.reset();
    // Stopping twice notifies listeners only once.
    if (m_status == Status::stopped()) {
        return;
    }
    setStatus(Status::stopped());
}

void EventTapService::startHealthMonitor() {
    m_healthTimer = m_scheduler.scheduleRepeating(healthInterval, [this] {
        if (m_tap && !m_tap->isEnabled()) {
            m_tap->setEnabled(true);
        }
    });
}

bool EventTapService::process(const SystemEvent& event) {
    if (event.type != SystemEvent::systemDefinedType || event.subtype != SystemEvent::auxControlSubtype) {
        return false;
    }
    // The key code is in bits 16 to 31. For data1 = 0x100A01 it is 0x10; below, bits 8 to 15 equal
    // 0x0A and bit 0 is set, so both of those flags are true.
    const auto key = platform::mediaKeyFromRawValue((event.data1 >> 16) & 0xFFFF);
    if (!key || !handler) {
        return false;
    }
    constexpr std::uint64_t fineAdjust = SystemEvent::shiftFlag | SystemEvent::optionFlag;
    const MediaKeyEvent decoded{*key, (event.data1 & 0xFF00) == 0x0A00, (event.data1 & 1) != 0,
                                (event.modifierFlags & fineAdjust) == fineAdjust};

    const auto before = m_monotonic.now();
    const bool consumed = handler(decoded);
    const auto elapsed = m_monotonic.now() - before;

    // Strikes must be consecutive: 60 ms then 70 ms triggers the degrade, while 60, 20, 60 does
    // not, since the quick call resets the count. Exactly 50 ms is not slow.
    if (elapsed > slowHandler) {
        ++m_slowCallbackStrikes;
        // One pending degrade is enough; the destructor can cancel it.
        if (m_slowCallbackStrikes >= 2 && m_mode == Mode::intercept && m_degradeTimer == 0) {
            // Deferred through the scheduler because degrade() destroys the tap whose callback is
            // still running here.
            m_degradeTimer = m_scheduler.scheduleOnce(0, [this, elapsed] { degrade(elapsed); });
        }
    } else {
        m_slowCallbackStrikes = 0;
    }
    return consumed && m_mode == Mode::intercept;
}

void EventTapService::degrade(std::chrono::nanoseconds elapsed) {
    // The timer has fired, so its id is cleared to let process() schedule another one later.
    m_degradeTimer = 0;
    // When even listening is not allowed, the permission status says more than a degrade would.
    if (!start(Mode::listen).isRunning()) {
        return;
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Replaces the plain running status that start() has just reported. The figure is the latest
    // slow call's time, cut to whole milliseconds: 72.9 ms reads as 72.
    setStatus(Status::degradedToListen("handler took " + std::to_string(milliseconds) + " ms twice"));
}

} // namespace vumo::services

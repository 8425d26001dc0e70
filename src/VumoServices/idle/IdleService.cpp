/*
 * Runs keep-awake requests against the platform's display-sleep assertions and mirrors the screen
 * lock. A start first ends the running keep-awake, then asks for an assertion; the answer is
 * adopted, with an expiry timer for a timed duration, only if its number still equals m_request.
 * Stopping, expiry and destruction all go through stopKeepAwake(), which outdates pending answers
 * and gives back what is held.
 */
#include "VumoServices/idle/IdleService.h"

#include <QPointer>

namespace vumo::services {

using platform::DisplaySleepAssertions;

IdleService::IdleService(DisplaySleepAssertions& assertions,
                         platform::ScreenLockNotifications& lockNotifications, platform::Scheduler& scheduler,
                         const kit::ClockSource& clock, QObject* parent)
    : QObject(parent), m_assertions(assertions), m_lockNotifications(lockNotifications),
      m_scheduler(scheduler), m_clock(clock) {}

IdleService::~IdleService() {
    // Quietly: nobody should hear about changes of an object being destroyed.
    blockSignals(true);
    shutDown();
}

void IdleService::startKeepAwake(KeepAwakeDuration duration, std::function<void(bool)> granted) {
    stopKeepAwake();
    // Taken after stopKeepAwake() has raised the counter. Two quick starts on a new service thus
    // carry 1 and 2, and the answer to 1 is released on arrival and reported as false.
    const auto request = m_request;
    // The assertions object is captured on its own because a null guard leaves no way to reach the
    // member.
    m_assertions.create(assertionName, [guard = QPointer<IdleService>(this), assertions = &m_assertions,
                                        request, duration, granted = std::move(granted)](auto id) {
        if (guard) {
            guard->assertionAnswered(request, duration, id, granted);
            return;
        }
        // The service is gone: nothing may keep the display awake on its behalf.
        if (id) {
            assertions->release(*id);
        }
        if (granted) {
            granted(false);
        }
    });
}

void IdleService::assertionAnswered(std::uint64_t request, KeepAwakeDuration duration,
                                    std::optional<DisplaySleepAssertions::AssertionID> id,
                                    const std::function<void(bool)>& granted) {
    const bool current = request == m_request;
    if (!current || !id) {
        if (id) {
            m_assertions.release(*id);
        }
        if (granted) {
            granted(false);
        }
        return;
    }
    m_assertionID = *id;
    setKeepingAwake(true);
    if (const auto length = seconds(duration)) {
        // The published end and the timer use the same length, e.g. 1800 seconds from now for
        // thirty minutes.
        setKeepAwakeUntil(m_clock.now() + *length);
        m_expiry = m_scheduler.scheduleOnce(*length, [guard = QPointer<IdleService>(this)] {
            if (guard) {
                // The timer has already fired; with the id at 0, stopKeepAwake() does not cancel
                // it again.
                guard->m_expiry = 0;
                guard->stopKeepAwake();
            }
        });
    } else {
        setKeepAwakeUntil(std::nullopt);
    }
    if (granted) {
        granted(true);
    }
}

void IdleService::stopKeepAwake() {
    // Raised even when nothing is held, since a request may still be waiting for its answer.
    ++m_request;
    if (m_expiry != 0) {
        m_scheduler.cancel(m_expiry);
        m_expiry = 0;
    }
    setKeepAwakeUntil(std::nullopt);
    if (m_isKeepingAwake) {
        m_assertions.release(m_assertionID);
        m_assertionID = 0;
        setKeepingAwake(false);
    }
}

void IdleService::toggleKeepAwake(KeepAwakeDuration duration) {
    // A request still waiting for its answer counts as off, so toggling then replaces it by a new
    // one.
    if (m_isKeepingAwake) {
        stopKeepAwake();
    } else {
        startKeepAwake(duration);
    }
}

void IdleService::start() {
    stop();
    m_observers.push_back(m_lockNotifications.observe([guard = QPointer<IdleService>(this)](bool locked) {
        if (guard) {
            guard->lockNotified(locked);
        }
    }));
}

void IdleService::stop() {
    m_observers.clear();
}

void IdleService::shutDown() {
    stopKeepAwake();
    stop();
}

void IdleService::lockNotified(bool locked) {
    // The flag is updated before the handler runs, so a handler that asks isScreenLocked() sees
    // the new value.
    if (m_isScreenLocked != locked) {
        m_isScreenLocked = locked;
        emit isScreenLockedChanged();
    }
    if (m_onLockEvent) {
        m_onLockEvent(locked ? ScreenLockEvent::locked : ScreenLockEvent::unlocked);
    }
}

void IdleService::setKeepingAwake(bool value) {
    if (m_isKeepingAwake != value) {
        m_isKeepingAwake = value;
        emit isKeepingAwakeChanged();
    }
}

void IdleService::setKeepAwakeUntil(std::optional<kit::Date> value) {
    // Two empty values compare equal, so stopping an indefinite keep-awake sends no signal from
    // here.
    if (m_keepAwakeUntil != value) {
        m_keepAwakeUntil = value;
        emit keepAwakeUntilChanged();
    }
}

} // namespace vumo::services

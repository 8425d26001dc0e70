#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/idle/DisplaySleepAssertions.h"
#include "VumoPlatform/idle/ScreenLockNotifications.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/idle/KeepAwakeDuration.h"
#include "VumoServices/idle/ScreenLockEvent.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vumo::services {

// Keeps the display awake on request, for a chosen time or until turned off, and follows the screen
// lock. Every notify signal fires only on a real change. Main thread only.
class IdleService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isKeepingAwake READ isKeepingAwake NOTIFY isKeepingAwakeChanged)
    Q_PROPERTY(bool isScreenLocked READ isScreenLocked NOTIFY isScreenLockedChanged)

public:
    static constexpr const char* assertionName = "Vumo \u2014 keep awake";

    // The platform objects, scheduler and clock must outlive the service.
    IdleService(platform::DisplaySleepAssertions& assertions,
                platform::ScreenLockNotifications& lockNotifications, platform::Scheduler& scheduler,
                const kit::ClockSource& clock, QObject* parent = nullptr);
    // Releases a held assertion and removes the lock observers.
    ~IdleService() override;

    bool isKeepingAwake() const { return m_isKeepingAwake; }
    // When a timed keep-awake ends; none when off or indefinite.
    std::optional<kit::Date> keepAwakeUntil() const { return m_keepAwakeUntil; }
    bool isScreenLocked() const { return m_isScreenLocked; }

    // Called after every lock and unlock, also when the flag did not change.
    void setOnLockEvent(std::function<void(ScreenLockEvent)> handler) { m_onLockEvent = std::move(handler); }

    // Replaces any keep-awake by a new one. The platform answers asynchronously; `granted`, when
    // given, learns whether the assertion was granted (false also when a later start or a stop
    // overtook this one).
    void startKeepAwake(KeepAwakeDuration duration, std::function<void(bool)> granted = {});
    void stopKeepAwake();
    void toggleKeepAwake(KeepAwakeDuration duration);

    // (Re)installs the lock observer; stop() removes it.
    void start();
    void stop();
    void shutDown();

signals:
    void isKeepingAwakeChanged();
    void keepAwakeUntilChanged();
    void isScreenLockedChanged();

private:
    void assertionAnswered(std::uint64_t request, KeepAwakeDuration duration,
                           std::optional<platform::DisplaySleepAssertions::AssertionID> id,
                           const std::function<void(bool)>& granted);
    void setKeepingAwake(bool value);
    void setKeepAwakeUntil(std::optional<kit::Date> value);
    void lockNotified(bool locked);

    platform::DisplaySleepAssertions& m_assertions;
    platform::ScreenLockNotifications& m_lockNotifications;
    platform::Scheduler& m_scheduler;
    const kit::ClockSource& m_clock;

    bool m_isKeepingAwake = false;
    std::optional<kit::Date> m_keepAwakeUntil;
    bool m_isScreenLocked = false;
    std::function<void(ScreenLockEvent)> m_onLockEvent;
    platform::DisplaySleepAssertions::AssertionID m_assertionID = 0;
    platform::Scheduler::TimerId m_expiry = 0;
    // Identifies the newest request: an answer to an older one is released at once.
    std::uint64_t m_request = 0;
    std::vector<kit::Subscription> m_observers;
};

} // namespace vumo::services

/*
 * Passes each post() on to the current observers as if the session had locked or unlocked, and
 * lets a test count the live subscriptions.
 */
#pragma once

#include "VumoPlatform/idle/ScreenLockNotifications.h"

namespace vumo::platform {

class FakeScreenLockNotifications final : public ScreenLockNotifications {
public:
    kit::Subscription observe(Observer observer) override { return m_events.connect(std::move(observer)); }

    void post(bool locked) { m_events.send(locked); }
    std::size_t observerCount() const { return m_events.slotCount(); }

private:
    kit::Signal<bool> m_events;
};

} // namespace vumo::platform

#pragma once

#include "VumoPlatform/eventtap/EventTapSystem.h"

#include <optional>

namespace vumo::platform {

// Permissions and a tap set by the test; deliver() plays the system handing an event to the tap.
class FakeEventTapSystem final : public EventTapSystem {
public:
    InputMonitoringAccess inputMonitoring = InputMonitoringAccess::granted;
    bool accessibility = true;
    bool refusesTaps = false;

    InputMonitoringAccess inputMonitoringAccess() const override { return inputMonitoring; }
    bool requestInputMonitoringAccess() override { return inputMonitoring == InputMonitoringAccess::granted; }
    bool isAccessibilityTrusted() const override { return accessibility; }
    bool requestAccessibilityTrust() override { return accessibility; }
    std::unique_ptr<EventTapPort> createTap(bool listenOnly, Callback callback) override;

    // What the tap's callback answered (true: swallow), or nothing when no enabled tap exists.
    std::optional<bool> deliver(const SystemEvent& event, Delivery delivery = Delivery::event);
    // The system disables the current tap, as it does with a tap that answers too slowly.
    void disableTap();

    bool hasTap() const { return m_tap != nullptr; }
    bool tapIsEnabled() const;
    bool tapIsListenOnly() const;
    int tapsCreated() const { return m_created; }

private:
    class Port;
    Port* m_tap = nullptr;
    int m_created = 0;
};

} // namespace vumo::platform

#pragma once

#include "VumoKit/support/RawEnum.h"
#include "VumoPlatform/eventtap/SystemEvent.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace vumo::platform {

enum class InputMonitoringAccess { granted, denied, unknown };

// An installed event tap. It stops delivering when destroyed.
class EventTapPort {
public:
    virtual ~EventTapPort() = default;
    // The system may disable a tap; enabling it again resumes delivery.
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// Where media-key events come from, and the two permissions a tap needs: input monitoring to listen,
// accessibility to intercept. Everything runs on the main thread.
class EventTapSystem {
public:
    enum class Delivery { event, disabledByTimeout, disabledByUserInput };
    // Returns true to swallow the event (intercepting taps only).
    using Callback = std::function<bool(Delivery, const SystemEvent&)>;

    virtual ~EventTapSystem() = default;

    virtual InputMonitoringAccess inputMonitoringAccess() const = 0;
    virtual bool requestInputMonitoringAccess() = 0;
    virtual bool isAccessibilityTrusted() const = 0;
    virtual bool requestAccessibilityTrust() = 0;

    // An enabled tap on system-defined events, or null when the system refuses it.
    virtual std::unique_ptr<EventTapPort> createTap(bool listenOnly, Callback callback) = 0;
};

} // namespace vumo::platform

template <>
struct vumo::kit::EnumTable<vumo::platform::InputMonitoringAccess> {
    using T = vumo::platform::InputMonitoringAccess;
    static constexpr std::array cases{std::pair{T::granted, std::string_view{"granted"}},
                                      std::pair{T::denied, std::string_view{"denied"}},
                                      std::pair{T::unknown, std::string_view{"unknown"}}};
};

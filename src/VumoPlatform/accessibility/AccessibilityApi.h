#pragma once

#include "VumoPlatform/accessibility/AccessibilityObserver.h"

#include <cstdint>
#include <functional>

namespace vumo::platform {

// The accessibility facility: trust, running applications by bundle identifier, their element
// trees and notification observers.
class AccessibilityApi {
public:
    virtual ~AccessibilityApi() = default;
    // The process may read and act on other applications' elements.
    virtual bool isProcessTrusted() const = 0;
    // The first running application with that bundle identifier.
    virtual std::optional<std::int32_t> processIdentifier(std::string_view bundleID) const = 0;
    virtual AccessibilityElementRef applicationElement(std::int32_t pid) = 0;
    // Null when no observer can be made for the process.
    virtual std::unique_ptr<AccessibilityObserver> makeObserver(std::int32_t pid,
                                                                std::function<void()> onNotification) = 0;
};

} // namespace vumo::platform

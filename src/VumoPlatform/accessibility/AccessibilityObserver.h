#pragma once

#include "VumoPlatform/accessibility/AccessibilityElement.h"

namespace vumo::platform {

// Watches one process for accessibility notifications; every registered notification calls the
// callback given when the observer was made, on the main thread. Destroying the observer stops all
// of them.
class AccessibilityObserver {
public:
    virtual ~AccessibilityObserver() = default;
    virtual bool addNotification(const AccessibilityElementRef& element, std::string_view name) = 0;
};

} // namespace vumo::platform

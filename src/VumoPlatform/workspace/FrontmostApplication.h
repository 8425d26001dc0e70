#pragma once

#include "VumoKit/support/Signal.h"

#include <QString>

#include <functional>
#include <optional>

namespace vumo::platform {

// The application the user is working in. Main thread only.
class FrontmostApplication {
public:
    virtual ~FrontmostApplication() = default;
    // Its desktop-file id without ".desktop"; none when no window is active or it names no entry.
    virtual std::optional<QString> applicationId() const = 0;
    // Calls `changed` each time another window becomes the active one, for as long as the
    // subscription is kept; the new application is read with applicationId().
    [[nodiscard]] virtual kit::Subscription observeChanges(std::function<void()> changed) = 0;
};

} // namespace vumo::platform

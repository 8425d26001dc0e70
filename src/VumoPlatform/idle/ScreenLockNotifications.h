#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>

namespace vumo::platform {

// Tells observers about every screen lock (true) and unlock (false) of the user's session, on the
// main thread.
class ScreenLockNotifications {
public:
    using Observer = std::function<void(bool locked)>;

    virtual ~ScreenLockNotifications() = default;
    // The observer stays installed while the subscription lives.
    [[nodiscard]] virtual kit::Subscription observe(Observer observer) = 0;
};

} // namespace vumo::platform

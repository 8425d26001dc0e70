#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>
#include <optional>

namespace vumo::platform {

// The desktop's do-not-disturb switch: notifications whenever it may have changed, and its value.
class DoNotDisturbSource {
public:
    virtual ~DoNotDisturbSource() = default;

    // The observer runs on the main thread while the subscription lives.
    [[nodiscard]] virtual kit::Subscription observe(std::function<void()> observer) = 0;
    // None when the desktop offers no such switch (or has not told yet).
    virtual std::optional<bool> isEnabled() const = 0;
};

} // namespace vumo::platform

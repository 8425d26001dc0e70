#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>

namespace vumo::platform {

// The built-in keyboard's backlight. Readers and writers may block briefly: callers make them from
// their own serial queue, one at a time; change notifications arrive on the main thread.
class KeyboardBacklight {
public:
    enum class Change {
        ready, // the platform's control was found (or found missing): readers may answer differently now
        level, // the level changed
    };

    virtual ~KeyboardBacklight() = default;

    virtual bool hasReader() const = 0;
    virtual bool hasWriter() const = 0;
    // The level as the platform reports it; not necessarily within 0...1 (NaN when unknown).
    virtual float brightness() = 0;
    // Hands the level to the platform; true when it took the request.
    virtual bool setBrightness(float level) = 0;
    // Whether level changes are reported through observe(); otherwise the level must be polled.
    virtual bool reportsChanges() const = 0;
    [[nodiscard]] virtual kit::Subscription observe(std::function<void(Change)> changed) = 0;
};

} // namespace vumo::platform

#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoPlatform/screens/ScreenFacts.h"

#include <functional>
#include <vector>

namespace vumo::platform {

// The screens the notch may stand on, and where the pointer is.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // In the platform's order; the first is the main screen.
    virtual std::vector<ScreenFacts> screens() const = 0;
    // In the core's screen coordinates.
    virtual kit::Point pointerLocation() const = 0;
    // Called after every change of the screen configuration, possibly several times per change.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace vumo::platform

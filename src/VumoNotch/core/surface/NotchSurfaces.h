#pragma once

#include "VumoKit/support/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vumo::app {

class NotchPanel;
class NotchViewModel;

// The notches on screen, as the objects that work over all of them at once see them (drag arming,
// the buddies). The window controller implements it. Main thread only.
class NotchSurfaces {
public:
    struct Surface {
        std::uint32_t displayID;
        NotchViewModel& model;
        NotchPanel& panel;
    };

    // In the order the notches were made; good until the next rebuild.
    virtual std::vector<Surface> surfaces() const = 0;
    // The platform's first screen, notch or not; none while there are no screens.
    virtual std::optional<kit::Rect> mainScreenFrame() const = 0;

protected:
    ~NotchSurfaces() = default;
};

} // namespace vumo::app

#pragma once

#include "VumoKit/support/Url.h"

#include <string>

namespace vumo::app {

// What a pill's click may ask of the rest of the system. Main thread only.
class PillActions {
public:
    virtual ~PillActions() = default;

    virtual void openURL(const kit::Url& url) = 0;
    // Presses the menu-bar item a mirrored pill stands for.
    virtual void pressMenuExtra(const std::string& identifier) = 0;
};

} // namespace vumo::app

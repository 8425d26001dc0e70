#pragma once

#include "VumoServices/profile/BuildProfile.h"

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

// What every settings pane reaches: the store its controls write and the edition. Main thread.
class SettingsCore {
public:
    virtual ~SettingsCore() = default;

    virtual kit::SettingsStore& settings() = 0;
    virtual services::BuildProfile profile() const = 0;
};

} // namespace vumo::app

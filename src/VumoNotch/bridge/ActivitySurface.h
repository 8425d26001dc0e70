#pragma once

#include "VumoKit/activity/ActivityPayload.h"

namespace vumo::app {

// The road from the coordinator to every screen's notch. Main thread only.
class ActivitySurface {
public:
    virtual ~ActivitySurface() = default;

    // Every notch shows this payload, which the coordinator shows now.
    virtual void present(const kit::ActivityPayload& payload) = 0;
    // The coordinator has nothing left to show: every notch lets its pill go.
    virtual void activityTimedOut() = 0;
    // Whether the drawer of some screen's notch is open.
    virtual bool isAnyDrawerOpen() const = 0;
    // Every notch shows the coordinator's current payload, or lets go when there is none.
    virtual void showCurrent() = 0;
};

} // namespace vumo::app

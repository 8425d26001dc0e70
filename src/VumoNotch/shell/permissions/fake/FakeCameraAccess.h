/*
 * Stands in for a camera check, returning a settable status and counting the reads.
 */
#pragma once

#include "VumoNotch/shell/permissions/CameraAccess.h"

namespace vumo::app {

class FakeCameraAccess final : public CameraAccess {
public:
    Status status() override {
        ++reads;
        return current;
    }

    Status current = Status::authorized;
    int reads = 0;
};

} // namespace vumo::app

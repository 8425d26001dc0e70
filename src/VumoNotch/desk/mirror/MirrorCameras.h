#pragma once

#include "VumoPlatform/camera/CameraCapture.h"

#include <functional>
#include <memory>

namespace vumo::app {

// Where the Desk's mirror gets its camera: whether it may be used, and a capture of it.
class MirrorCameras {
public:
    virtual ~MirrorCameras() = default;
    // Main thread; answers later, on the main thread, whether the camera may be used now: false
    // when access is refused and when there is no camera.
    virtual void checkAccess(std::function<void(bool allowed)> answer) = 0;
    // The mirror controller's queue: a new, stopped capture of the default camera; none when the capture code
    // is not available.
    virtual std::unique_ptr<platform::CameraCapture> makeCamera() = 0;
};

} // namespace vumo::app

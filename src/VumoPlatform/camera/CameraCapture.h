#pragma once

#include <QImage>

#include <functional>

namespace vumo::platform {

// One capture of the default camera. Made, used and destroyed on one thread at a time (its owner's
// queue).
class CameraCapture {
public:
    // Any thread (wherever the camera delivers): one picture of the camera, upright, as it comes.
    using Frames = std::function<void(const QImage& frame)>;

    virtual ~CameraCapture() = default;
    // Turns the camera on; its pictures go to `frames` until stop() or destruction. False when
    // there is no camera or it does not come on; then nothing is delivered and nothing runs.
    virtual bool start(Frames frames) = 0;
    // Turns the camera off; no picture is delivered once this returns. Safe when it is not on.
    virtual void stop() = 0;
};

} // namespace vumo::platform

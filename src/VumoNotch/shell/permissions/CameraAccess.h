#pragma once

namespace vumo::app {

// Whether the application may use a camera, read when asked and never at launch. Main thread.
class CameraAccess {
public:
    enum class Status { authorized, denied, noCamera };

    virtual ~CameraAccess() = default;
    virtual Status status() = 0;
};

// The desktop's default video input as Qt Multimedia lists it: usable when its device opens, denied
// when the system refuses to open it. Linux asks nobody, so there is no prompt to raise. The check
// lives in a module loaded on the first call; without it there is no camera to offer.
class MultimediaCameraAccess final : public CameraAccess {
public:
    Status status() override;
};

// The module's one exported function, `extern "C" int vumoCameraStatus()`, answers a Status.
inline constexpr char cameraModuleEntry[] = "vumoCameraStatus";

} // namespace vumo::app

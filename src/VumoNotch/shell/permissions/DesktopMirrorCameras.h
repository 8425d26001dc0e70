#pragma once

#include "VumoNotch/core/mirror/MirrorCameras.h"

namespace vumo::app {

class CameraAccess;

// The mirror's camera on this desktop: access as the camera permission reads it, and captures made
// by the camera module (Qt Multimedia), which is loaded the first time the mirror needs one.
class DesktopMirrorCameras final : public MirrorCameras {
public:
    // `access` must outlive this object.
    explicit DesktopMirrorCameras(CameraAccess& access) : m_access(access) {}

    void checkAccess(std::function<void(bool allowed)> answer) override;
    std::unique_ptr<MirrorCamera> makeCamera() override;

private:
    CameraAccess& m_access;
};

// The module's export for captures, `extern "C" vumo::app::MirrorCamera* vumoMirrorCamera()`: a new
// capture the caller owns.
inline constexpr char mirrorCameraModuleEntry[] = "vumoMirrorCamera";

} // namespace vumo::app

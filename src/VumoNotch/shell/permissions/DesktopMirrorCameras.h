#pragma once

#include "VumoNotch/desk/mirror/MirrorCameras.h"

#include <QString>
#include <QThreadPool>

namespace vumo::app {

class CameraAccess;

// The mirror's camera on this desktop: access as the camera permission reads it, and captures by the
// camera helper, a child process that runs only while the mirror shows.
class DesktopMirrorCameras final : public MirrorCameras {
public:
    // `access` must outlive this object.
    DesktopMirrorCameras(CameraAccess& access, QString helper)
        : m_access(access), m_helper(std::move(helper)) {}

    // Asks on a worker thread, so the question never holds up the notch.
    void checkAccess(std::function<void(bool allowed)> answer) override;
    std::unique_ptr<platform::CameraCapture> makeCamera() override;

private:
    CameraAccess& m_access;
    QString m_helper;
    // Last, so it goes first, waiting for a question still being asked.
    QThreadPool m_questions;
};

// The size the helper's pictures come in: the mirror's disc at twice its size in points, so it stays
// sharp on a doubled screen and the final scaling works on few pixels.
inline constexpr int mirrorCaptureEdge = 160;

} // namespace vumo::app

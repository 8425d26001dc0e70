#pragma once

#include <QString>

namespace vumo::app {

// Whether the application may use a camera, read when asked and never at launch.
class CameraAccess {
public:
    enum class Status { authorized, denied, noCamera };

    virtual ~CameraAccess() = default;
    // Any thread.
    virtual Status status() = 0;
};

// The desktop's default video input as the camera helper (`vumo-camera status`) finds it: usable when
// its device opens, denied when the system refuses to open it. Linux asks nobody, so there is no
// prompt to raise. Without the helper there is no camera to offer.
class HelperCameraAccess final : public CameraAccess {
public:
    explicit HelperCameraAccess(QString helper) : m_helper(std::move(helper)) {}
    // Runs the helper and waits for its answer (well under a second).
    Status status() override;

private:
    QString m_helper;
};

// The camera helper's answer: its last line, "authorized", "denied" or "noCamera"; anything else
// is no camera.
CameraAccess::Status cameraStatusFromOutput(const QByteArray& output);

// The camera helper's path beside the application's executable.
QString cameraHelperPath(const QString& applicationDirectory);

} // namespace vumo::app

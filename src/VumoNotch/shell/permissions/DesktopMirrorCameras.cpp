/*
 * Answers whether the mirror may use the camera and makes its capture. The blocking status read
 * runs on the object's own thread pool, and the result is posted back through the application
 * object.
 */
#include "VumoNotch/shell/permissions/DesktopMirrorCameras.h"

#include "VumoNotch/shell/permissions/CameraAccess.h"
#include "VumoPlatform/camera/linux/HelperCameraCapture.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QCoreApplication>

namespace vumo::app {

void DesktopMirrorCameras::checkAccess(std::function<void(bool allowed)> answer) {
    // Linux raises no prompt: the answer is whether the camera opens now.
    m_questions.start([&access = m_access, answer = std::move(answer)]() mutable {
        const bool allowed = access.status() == CameraAccess::Status::authorized;
        // The posted call captures nothing of this object, so delivering it does not depend on
        // this object still existing.
        platform::postTo(QCoreApplication::instance(),
                         [answer = std::move(answer), allowed] { answer(allowed); });
    });
}

std::unique_ptr<platform::CameraCapture> DesktopMirrorCameras::makeCamera() {
    return std::make_unique<platform::HelperCameraCapture>(m_helper, mirrorCaptureEdge);
}

} // namespace vumo::app

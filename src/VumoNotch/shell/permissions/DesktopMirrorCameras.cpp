#include "VumoNotch/shell/permissions/DesktopMirrorCameras.h"

#include "VumoNotch/shell/permissions/CameraAccess.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/ModuleEntry.h"

#include <QCoreApplication>

#include <mutex>

namespace vumo::app {

namespace {

using Entry = MirrorCamera* (*)();

Entry captureEntry() {
    static std::once_flag once;
    static Entry entry = nullptr;
    std::call_once(once, [] {
        QString failure;
        entry = reinterpret_cast<Entry>(platform::resolveModuleEntry(
            QStringLiteral("libvumocamera.so"), QStringLiteral(VUMO_CAMERA_MODULE_BUILD_PATH),
            mirrorCameraModuleEntry, &failure));
        if (!entry) {
            qCWarning(notchLog) << "The camera module could not be loaded; the mirror stays off:" << failure;
        }
    });
    return entry;
}

} // namespace

void DesktopMirrorCameras::checkAccess(std::function<void(bool allowed)> answer) {
    // Linux raises no prompt: the answer is whether the camera opens now. It comes after this call,
    // like a prompt's would.
    platform::postTo(QCoreApplication::instance(), [this, answer = std::move(answer)] {
        answer(m_access.status() == CameraAccess::Status::authorized);
    });
}

std::unique_ptr<MirrorCamera> DesktopMirrorCameras::makeCamera() {
    const Entry entry = captureEntry();
    return entry ? std::unique_ptr<MirrorCamera>(entry()) : nullptr;
}

} // namespace vumo::app

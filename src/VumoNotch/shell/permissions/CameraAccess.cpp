#include "VumoNotch/shell/permissions/CameraAccess.h"

#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/runtime/ModuleEntry.h"

namespace vumo::app {

namespace {

using Entry = int (*)();

Entry loadEntry() {
    QString failure;
    const auto entry = reinterpret_cast<Entry>(platform::resolveModuleEntry(
        QStringLiteral("libvumocamera.so"), QStringLiteral(VUMO_CAMERA_MODULE_BUILD_PATH), cameraModuleEntry,
        &failure));
    if (!entry) {
        qCWarning(notchLog) << "The camera module could not be loaded; no camera is offered:" << failure;
    }
    return entry;
}

} // namespace

CameraAccess::Status MultimediaCameraAccess::status() {
    static const Entry entry = loadEntry();
    if (!entry) {
        return Status::noCamera;
    }
    const int status = entry();
    return status >= 0 && status <= int(Status::noCamera) ? Status(status) : Status::noCamera;
}

} // namespace vumo::app

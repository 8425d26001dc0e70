#include "VumoNotch/shell/permissions/CameraAccess.h"

#include "VumoNotch/support/Logging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace vumo::app {

namespace {

using Entry = int (*)();

const QString moduleName = QStringLiteral("libvumocamera.so");

// Beside the application as the build and an installation lay it out, then where this build wrote it.
Entry loadEntry() {
    QStringList paths;
    if (QCoreApplication::instance()) {
        paths << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/vumonotch/") + moduleName;
    }
    paths << QStringLiteral(VUMO_CAMERA_MODULE_BUILD_PATH);
    QStringList failures;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLibrary library(path);
        // The media backend registers types with GLib, which cannot be undone: it is never unloaded.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (const auto entry = reinterpret_cast<Entry>(library.resolve(cameraModuleEntry))) {
            return entry;
        }
        failures << library.errorString();
    }
    qCWarning(notchLog) << "The camera module could not be loaded; no camera is offered:"
                        << (failures.isEmpty() ? QStringLiteral("%1 is missing").arg(moduleName)
                                               : failures.join(QStringLiteral("; ")));
    return nullptr;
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

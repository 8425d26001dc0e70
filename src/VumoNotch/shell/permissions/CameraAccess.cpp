/*
 * Learns the camera's state by running a helper process and reading the last line it prints. A run
 * that does not exit normally with status 0 counts as noCamera, as does an answer the parser does
 * not recognise, so callers get a status and never an error.
 */
#include "VumoNotch/shell/permissions/CameraAccess.h"

#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/process/ChildProcess.h"

#include <QDir>

namespace vumo::app {

CameraAccess::Status cameraStatusFromOutput(const QByteArray& output) {
    // Trimming first drops the final newline, which would otherwise leave an empty last line:
    // "warning\nauthorized\n" gives "authorized".
    const QList<QByteArray> lines = output.trimmed().split('\n');
    const QByteArray answer = lines.isEmpty() ? QByteArray() : lines.last().trimmed();
    if (answer == "authorized") {
        return CameraAccess::Status::authorized;
    }
    if (answer == "denied") {
        return CameraAccess::Status::denied;
    }
    return CameraAccess::Status::noCamera;
}

QString cameraHelperPath(const QString& applicationDirectory) {
    return QDir(applicationDirectory).filePath(QStringLiteral("vumo-camera"));
}

CameraAccess::Status HelperCameraAccess::status() {
    platform::ChildProcessOptions options;
    // The answer is printed last; warnings the media libraries print come before it.
    options.outputLimit = 16 * 1024;
    const platform::ChildProcessResult result =
        platform::runChildProcess(m_helper, {QStringLiteral("status")}, std::chrono::seconds(5), options);
    if (result.ending != platform::ChildProcessResult::Ending::exited || result.exitStatus != 0) {
        qCWarning(notchLog) << "The camera helper gave no answer; no camera is offered:" << result.launchError
                            << result.errorOutput.left(200);
        return Status::noCamera;
    }
    return cameraStatusFromOutput(result.output);
}

} // namespace vumo::app

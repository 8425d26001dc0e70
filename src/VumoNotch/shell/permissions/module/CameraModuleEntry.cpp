// The camera check on Qt Multimedia, in a module of its own: the library and its media backend
// stay out of a session that never asks about the camera.
#include "VumoNotch/shell/permissions/CameraAccess.h"

#include <QCameraDevice>
#include <QMediaDevices>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using vumo::app::CameraAccess;

extern "C" __attribute__((visibility("default"))) int vumoCameraStatus() {
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (inputs.isEmpty()) {
            return int(CameraAccess::Status::noCamera);
        }
        device = inputs.first();
    }
    // Video4Linux inputs are named by their device node. Opening it asks the system the same question
    // the camera's first frame would, without starting the camera or its light.
    const QByteArray node = device.id();
    if (!node.startsWith('/')) {
        return int(CameraAccess::Status::authorized);
    }
    const int fd = ::open(node.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return int(CameraAccess::Status::authorized);
    }
    return errno == ENOENT || errno == ENODEV || errno == ENXIO ? int(CameraAccess::Status::noCamera)
                                                                : int(CameraAccess::Status::denied);
}

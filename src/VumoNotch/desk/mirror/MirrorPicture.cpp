/*
 * Crops before scaling, so forcing the picture to a square distorts nothing.
 */
#include "VumoNotch/desk/mirror/MirrorPicture.h"

#include <algorithm>

namespace vumo::app {

QImage mirrorPicture(const QImage& frame, int edge) {
    if (frame.isNull() || edge < 1) {
        return {};
    }
    const int side = std::min(frame.width(), frame.height());
    // A 640 × 480 frame gives a side of 480 taken from (80, 0); an odd surplus leaves its extra
    // pixel at the right or bottom.
    const QImage square = frame.copy((frame.width() - side) / 2, (frame.height() - side) / 2, side, side);
    return square.scaled(edge, edge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .mirrored(true, false)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace vumo::app

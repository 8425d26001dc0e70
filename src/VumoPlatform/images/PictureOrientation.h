#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QString>

namespace vumo::platform {

// The turn a PNG's EXIF orientation (its eXIf chunk) asks for. Qt's PNG reader leaves that tag alone,
// though phone photos converted to PNG keep it and the file actions honour it. None for any other file,
// a PNG without the tag, or one that cannot be read.
QImageIOHandler::Transformations pngExifTransformation(const QString& path);

// The turn a picture needs to stand upright: what `reader` (with auto-transform on) applies itself,
// else what a PNG's EXIF asks for.
QImageIOHandler::Transformations pictureTransformation(QImageReader& reader, const QString& path);

// `image` mirrored, flipped and turned a quarter clockwise as `transformation` says, in that order.
QImage transformedImage(const QImage& image, QImageIOHandler::Transformations transformation);

} // namespace vumo::platform

#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vumo::platform {

// Any thread: the picture in the file at `path` (JPEG, PNG, HEIC, TIFF, GIF, WebP, BMP and the other
// types libvips reads without ImageMagick) with its orientation applied, shrunk to fit `edgePixels` by
// `edgePixels` and never enlarged, as 8-bit sRGB. None when the file is not a picture it can read.
// PNG, JPEG, GIF and BMP are decoded by Qt and load no codec module; the rest by the picture module.
std::optional<QImage> imageThumbnail(const QString& path, int edgePixels);

} // namespace vumo::platform

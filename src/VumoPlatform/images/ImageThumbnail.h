#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vumo::platform {

// Any thread: the picture in the file at `path` (any type libvips reads, HEIC included) with its
// orientation applied, shrunk to fit `edgePixels` by `edgePixels` and never enlarged, as 8-bit sRGB.
// None when the file is not a picture libvips can read.
std::optional<QImage> imageThumbnail(const QString& path, int edgePixels);

} // namespace vumo::platform

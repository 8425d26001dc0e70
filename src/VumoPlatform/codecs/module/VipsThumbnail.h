#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vumo::platform {

// imageThumbnail() on libvips.
std::optional<QImage> vipsThumbnail(const QString& path, int edgePixels);

} // namespace vumo::platform

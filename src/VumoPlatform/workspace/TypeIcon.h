#pragma once

#include <QImage>
#include <QString>

namespace vumo::platform {

// Main thread only (icon lookup is not thread-safe): the icon theme's picture for a MIME type,
// `edgePixels` square: the type's own icon, else its generic one, else a drawn plain document.
// Never null for a positive size.
QImage typeIcon(const QString& mimeTypeName, int edgePixels);

} // namespace vumo::platform

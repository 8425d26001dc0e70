#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vumo::platform {

// pdfFirstPage() on poppler.
std::optional<QImage> popplerFirstPage(const QString& path, int edgePixels);

} // namespace vumo::platform

#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vumo::platform {

// Any thread: the first page of the PDF at `path` drawn on white paper, its longer side
// `edgePixels` long. None when the file is not a PDF that opens without a password or has no page.
std::optional<QImage> pdfFirstPage(const QString& path, int edgePixels);

} // namespace vumo::platform

#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vumo::pdfpage {

// The first page of the PDF at `path` drawn on white paper, its longer side `edgePixels` long; none
// when the file is no PDF that opens without a password or has no page.
std::optional<QImage> popplerFirstPage(const QString& path, int edgePixels);

} // namespace vumo::pdfpage

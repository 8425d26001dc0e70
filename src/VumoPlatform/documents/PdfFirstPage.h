#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vumo::platform {

// Any thread: the first page of the PDF at `path` drawn on white paper, its longer side
// `edgePixels` long. None when the file is not a PDF that opens without a password or has no page.
// Drawn by the PDF page helper (vumo-pdf-page), a child process: the thumbnails of a Tray full of
// PDFs never bring the PDF library into the application; waits while the helper draws.
std::optional<QImage> pdfFirstPage(const QString& path, int edgePixels);

} // namespace vumo::platform

#pragma once

#include "VumoPlatform/images/ImageCodec.h"

#include <QString>

#include <memory>

class QFile;
class QPainter;
class QPdfWriter;

namespace vumo::platform {

// A PDF with one page per picture, each page the picture's size at its resolution (pixels × 72 ÷ dpi
// points) with no margins. Pictures stored without loss stay lossless in the PDF. Any thread; one
// document is used by one thread at a time.
class ImagePdfDocument {
public:
    explicit ImagePdfDocument(const QString& path);
    ~ImagePdfDocument();
    ImagePdfDocument(const ImagePdfDocument&) = delete;
    ImagePdfDocument& operator=(const ImagePdfDocument&) = delete;

    // False when the page could not be drawn (the file could not be written).
    bool addPage(const PageImage& page);
    // Completes the file; false when it could not be written. A document never finished leaves a
    // partial file that the caller removes.
    bool finish();

private:
    QString m_path;
    // Written through a file of our own, so that a failed write is seen.
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace vumo::platform

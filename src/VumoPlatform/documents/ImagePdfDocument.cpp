#include "VumoPlatform/documents/ImagePdfDocument.h"

#include "VumoPlatform/documents/PdfPoints.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vumo::platform {

namespace {

QSizeF pageSizeInPoints(const PageImage& page) {
    const double dpi = page.dotsPerInch > 0 ? page.dotsPerInch : double(pointsPerInch);
    return QSizeF(page.image.width(), page.image.height()) * (pointsPerInch / dpi);
}

QPageLayout pageLayout(const QSizeF& points) {
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

} // namespace

ImagePdfDocument::ImagePdfDocument(const QString& path) : m_path(path) {}

ImagePdfDocument::~ImagePdfDocument() {
    if (m_painter && m_painter->isActive()) {
        m_painter->end();
    }
}

bool ImagePdfDocument::addPage(const PageImage& page) {
    if (page.image.isNull()) {
        return false;
    }
    const QSizeF points = pageSizeInPoints(page);
    if (!m_painter) {
        m_file = std::make_unique<QFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        m_writer->setResolution(pointsPerInch);
        m_writer->setPageLayout(pageLayout(points));
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get())) {
            return false;
        }
    } else {
        // The next page takes the size set before it starts.
        if (!m_painter->isActive() || !m_writer->setPageLayout(pageLayout(points)) || !m_writer->newPage()) {
            return false;
        }
    }
    // Lossless pictures would otherwise be stored as JPEG inside the PDF.
    m_painter->setRenderHint(QPainter::LosslessImageRendering, page.lossless);
    m_painter->drawImage(QRectF(QPointF(0, 0), points), page.image);
    return m_file->error() == QFileDevice::NoError;
}

bool ImagePdfDocument::finish() {
    if (!m_painter || !m_painter->isActive()) {
        return false;
    }
    const bool ended = m_painter->end();
    const bool flushed = m_file->flush();
    m_file->close();
    return ended && flushed && m_file->error() == QFileDevice::NoError;
}

} // namespace vumo::platform

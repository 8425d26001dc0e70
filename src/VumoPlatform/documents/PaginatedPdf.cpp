#include "VumoPlatform/documents/PaginatedPdf.h"

#include "VumoPlatform/documents/PdfPoints.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vumo::platform {

namespace {

constexpr double smallestFrameSide = 1;
// The layout counts in 64ths of a unit; a frame on that grid puts the layout's page breaks exactly
// where the pages are cut, however many pages come before.
constexpr double layoutUnit = 1.0 / 64;

double onLayoutGrid(double length) {
    return std::floor(length / layoutUnit) * layoutUnit;
}

QSizeF textFrame(const PageGeometry& page) {
    const double width = page.paper.width() - std::max(page.left, 0.0) - std::max(page.right, 0.0);
    const double height = page.paper.height() - std::max(page.top, 0.0) - std::max(page.bottom, 0.0);
    return {onLayoutGrid(std::max(width, smallestFrameSide)),
            onLayoutGrid(std::max(height, smallestFrameSide))};
}

bool usable(const PageGeometry& page) {
    const auto finite = [](double value) { return std::isfinite(value); };
    return page.paper.width() > 0 && page.paper.height() > 0 && finite(page.paper.width()) &&
           finite(page.paper.height()) && finite(page.top) && finite(page.left) && finite(page.bottom) &&
           finite(page.right);
}

// Qt would rather spread every character over pages of its own than leave any out, so a frame that
// cannot hold the first line gets no text at all.
bool firstLineFits(QTextDocument& document, const QSizeF& frame) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    bool firstBlock = true;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out
        const QTextLayout* lines = block.layout();
        if (!lines || lines->lineCount() == 0) {
            continue;
        }
        const QTextLine line = lines->lineAt(0);
        if (firstBlock && line.height() > frame.height()) {
            return false;
        }
        firstBlock = false;
        if (line.textLength() > 0) {
            const int start = line.textStart();
            const double firstCharacter = std::abs(line.cursorToX(start + 1) - line.cursorToX(start));
            return firstCharacter <= frame.width();
        }
    }
    return true;
}

// The document is laid out against the writer; this hands it back as it was found once the writer is
// gone.
class LayoutDevice {
public:
    LayoutDevice(QTextDocument& document, QPaintDevice* device)
        : m_layout(document.documentLayout()), m_previous(m_layout->paintDevice()) {
        m_layout->setPaintDevice(device);
    }
    ~LayoutDevice() { m_layout->setPaintDevice(m_previous); }
    LayoutDevice(const LayoutDevice&) = delete;
    LayoutDevice& operator=(const LayoutDevice&) = delete;

private:
    QAbstractTextDocumentLayout* m_layout;
    QPaintDevice* m_previous;
};

bool drawPages(QTextDocument& document, const PageGeometry& page, int maxPages, QPdfWriter& writer,
               QPainter& painter) {
    if (document.isEmpty()) {
        return true;
    }
    const QSizeF frame = textFrame(page);
    const LayoutDevice layoutDevice(document, &writer);
    document.setDocumentMargin(0);
    document.setPageSize(frame);
    if (!firstLineFits(document, frame)) {
        return true;
    }
    const int pages = std::min(document.pageCount(), std::max(maxPages, 1));
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !writer.newPage()) {
            return false;
        }
        const double top = index * frame.height();
        painter.save();
        painter.translate(std::max(page.left, 0.0), std::max(page.top, 0.0));
        painter.setClipRect(QRectF(QPointF(0, 0), frame));
        painter.translate(0, -top);
        // A line moved to the next page starts exactly at this page's end, and the layout would still
        // draw it (clipped, but there for text extraction); half a layout unit at each end keeps it out.
        document.drawContents(&painter,
                              QRectF(0, top + layoutUnit / 2, frame.width(), frame.height() - layoutUnit));
        painter.restore();
    }
    return true;
}

} // namespace

bool writePaginatedPdf(QTextDocument& document, const PageGeometry& page, const QString& path, int maxPages) {
    if (!usable(page)) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    bool written = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(pointsPerInch);
        writer.setPageLayout(
            QPageLayout(QPageSize(page.paper, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        QPainter painter;
        if (painter.begin(&writer)) {
            const bool drawn = drawPages(document, page, maxPages, writer, painter);
            written = painter.end() && drawn;
        }
    }
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    if (!written) {
        // Half a PDF is of no use to anyone.
        file.remove();
    }
    return written;
}

} // namespace vumo::platform

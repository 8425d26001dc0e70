#include "VumoPlatform/documents/PaginatedPdf.h"

#include "VumoPlatform/documents/PdfPoints.h"
#include "VumoPlatform/files/AtomicFile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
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

QPaintEngine::PaintEngineFeatures featuresOf(const QPaintEngine& engine) {
    QPaintEngine::PaintEngineFeatures features;
    for (unsigned bit = 0; bit < 32; ++bit) {
        const auto feature = QPaintEngine::PaintEngineFeature(1u << bit);
        if (engine.hasFeature(feature)) {
            features |= feature;
        }
    }
    return features;
}

// Hands one page's drawing on to the writer's painter, leaving out text that belongs to another page.
// Around a page break the layout draws a paragraph's lines on both pages, those beyond the frame only
// clipped away, and clipped text is still text: search, copying and screen readers would find it twice.
class PageTextFilter final : public QPaintEngine {
public:
    // `frame`: the text frame in the writer's page coordinates.
    PageTextFilter(QPainter& writerPainter, const QRectF& frame)
        : QPaintEngine(featuresOf(*writerPainter.paintEngine())), m_writerPainter(writerPainter),
          m_frame(frame) {}

    bool begin(QPaintDevice*) override {
        setActive(true);
        return true;
    }
    bool end() override {
        setActive(false);
        return true;
    }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        // The transform first: a clip is given in the transform that comes with it.
        if (flags & DirtyTransform) {
            m_writerPainter.setTransform(state.transform());
        }
        if (flags & DirtyPen) {
            m_writerPainter.setPen(state.pen());
        }
        if (flags & DirtyBrush) {
            m_writerPainter.setBrush(state.brush());
        }
        if (flags & DirtyBrushOrigin) {
            m_writerPainter.setBrushOrigin(state.brushOrigin());
        }
        if (flags & DirtyBackground) {
            m_writerPainter.setBackground(state.backgroundBrush());
        }
        if (flags & DirtyBackgroundMode) {
            m_writerPainter.setBackgroundMode(state.backgroundMode());
        }
        if (flags & DirtyFont) {
            m_writerPainter.setFont(state.font());
        }
        if (flags & DirtyHints) {
            m_writerPainter.setRenderHints(m_writerPainter.renderHints(), false);
            m_writerPainter.setRenderHints(state.renderHints());
        }
        if (flags & DirtyCompositionMode) {
            m_writerPainter.setCompositionMode(state.compositionMode());
        }
        if (flags & DirtyOpacity) {
            m_writerPainter.setOpacity(state.opacity());
        }
        if (flags & DirtyClipPath) {
            m_writerPainter.setClipPath(state.clipPath(), state.clipOperation());
        } else if (flags & DirtyClipRegion) {
            m_writerPainter.setClipRegion(state.clipRegion(), state.clipOperation());
        } else if (flags & DirtyClipEnabled) {
            m_writerPainter.setClipping(state.isClipEnabled());
        }
    }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        // Text belongs to the page its middle lies on: the layout moves a line that would cross a page
        // break down to the next page, so no middle lies on a frame's edge.
        const double middle = painter()
                                  ->deviceTransform()
                                  .map(QPointF(origin.x(), origin.y() + (item.descent() - item.ascent()) / 2))
                                  .y();
        if (middle >= m_frame.top() && middle < m_frame.bottom()) {
            engine().drawTextItem(origin, item);
        }
    }
    void drawRects(const QRectF* rects, int count) override { engine().drawRects(rects, count); }
    void drawLines(const QLineF* lines, int count) override { engine().drawLines(lines, count); }
    void drawEllipse(const QRectF& rect) override { engine().drawEllipse(rect); }
    void drawPath(const QPainterPath& path) override { engine().drawPath(path); }
    void drawPoints(const QPointF* points, int count) override { engine().drawPoints(points, count); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        engine().drawPolygon(points, count, mode);
    }
    void drawPixmap(const QRectF& area, const QPixmap& pixmap, const QRectF& source) override {
        engine().drawPixmap(area, pixmap, source);
    }
    void drawTiledPixmap(const QRectF& area, const QPixmap& pixmap, const QPointF& offset) override {
        engine().drawTiledPixmap(area, pixmap, offset);
    }
    void drawImage(const QRectF& area, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        engine().drawImage(area, image, source, flags);
    }

private:
    // The writer's engine, told the state handed on so far. Drawing goes to it directly, as it would
    // from a painter: through the writer's painter, text would get its underline a second time.
    QPaintEngine& engine() {
        QPaintEngine* engine = m_writerPainter.paintEngine();
        engine->syncState();
        return *engine;
    }

    QPainter& m_writerPainter;
    QRectF m_frame;
};

// Measures as the writer's, drawn on through the filter.
class PageTextFilterDevice final : public QPaintDevice {
public:
    PageTextFilterDevice(const QPaintDevice& writer, PageTextFilter& filter)
        : m_writer(writer), m_filter(filter) {}

    QPaintEngine* paintEngine() const override { return &m_filter; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_writer.width();
        case PdmHeight:
            return m_writer.height();
        case PdmWidthMM:
            return m_writer.widthMM();
        case PdmHeightMM:
            return m_writer.heightMM();
        case PdmNumColors:
            return m_writer.colorCount();
        case PdmDepth:
            return m_writer.depth();
        case PdmDpiX:
            return m_writer.logicalDpiX();
        case PdmDpiY:
            return m_writer.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_writer.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_writer.physicalDpiY();
        case PdmDevicePixelRatio:
            return static_cast<int>(std::lround(m_writer.devicePixelRatio()));
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(std::lround(m_writer.devicePixelRatio() * devicePixelRatioFScale()));
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    const QPaintDevice& m_writer;
    PageTextFilter& m_filter;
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
    const QPointF origin(std::max(page.left, 0.0), std::max(page.top, 0.0));
    PageTextFilter filter(painter, QRectF(origin, frame));
    PageTextFilterDevice device(writer, filter);
    QPainter pagePainter;
    if (!pagePainter.begin(&device)) {
        return false;
    }
    const int pages = std::min(document.pageCount(), std::max(maxPages, 1));
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !writer.newPage()) {
            return false;
        }
        const double top = index * frame.height();
        pagePainter.save();
        pagePainter.translate(origin);
        pagePainter.setClipRect(QRectF(QPointF(0, 0), frame));
        pagePainter.translate(0, -top);
        // What starts exactly at this page's end belongs to the next page; half a layout unit at each end
        // keeps its edge (a paragraph's background, say) off this one.
        document.drawContents(&pagePainter,
                              QRectF(0, top + layoutUnit / 2, frame.width(), frame.height() - layoutUnit));
        pagePainter.restore();
    }
    return pagePainter.end();
}

} // namespace

bool writePaginatedPdf(QTextDocument& document, const PageGeometry& page, const QString& path, int maxPages,
                       QString* reason) {
    if (!usable(page)) {
        return false;
    }
    // Made whole in memory and then written in one go: the file is all of a PDF or none, and a
    // write that fails says why.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(pointsPerInch);
        writer.setPageLayout(
            QPageLayout(QPageSize(page.paper, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        QPainter painter;
        if (painter.begin(&writer)) {
            drawn = drawPages(document, page, maxPages, writer, painter);
            drawn = painter.end() && drawn;
        }
    }
    return drawn && writeFileAtomically(path, pdf, reason);
}

} // namespace vumo::platform

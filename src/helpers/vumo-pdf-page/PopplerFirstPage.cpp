/*
 * Opens a PDF with Poppler and draws its first page at a resolution worked out from the page's own
 * size, giving up with no value at the first step that fails.
 */
#include "helpers/vumo-pdf-page/PopplerFirstPage.h"
#include "VumoPlatform/codecs/module/PopplerMessages.h"

#include <poppler-qt6.h>

#include <algorithm>

namespace vumo::pdfpage {

std::optional<QImage> popplerFirstPage(const QString& path, int edgePixels) {
    if (edgePixels < 1) {
        return std::nullopt;
    }
    platform::routePopplerMessages();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1) {
        return std::nullopt;
    }
    // Page indexes start at 0, and the count was checked above.
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page) {
        return std::nullopt;
    }
    const QSizeF points = page->pageSizeF();
    const double longer = std::max(points.width(), points.height());
    // Written as a negation so that NaN is refused along with zero and negative sizes, before the
    // division.
    if (!(longer > 0)) {
        return std::nullopt;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // A page is measured in points, 72 to the inch.
    const double dpi = 72.0 * edgePixels / longer;
    // A page 842 points long drawn at 256 pixels needs 72 * 256 / 842, about 21.9 dpi. Using it
    // both ways keeps the proportions.
    QImage picture = page->renderToImage(dpi, dpi);
    if (picture.isNull()) {
        return std::nullopt;
    }
    return picture;
}

} // namespace vumo::pdfpage

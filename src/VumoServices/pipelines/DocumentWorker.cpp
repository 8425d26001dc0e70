/*
 * Settles the page a document is laid out on by trying the document's own paper, then the
 * caller's, then the built-in one.
 */
#include "VumoServices/pipelines/DocumentWorker.h"

namespace vumo::services {

namespace {

// Both sides must be strictly larger than the minimum: 100 by 842 is refused, 101 by 842 passes.
bool usable(const QSizeF& paper) {
    return paper.width() > DocumentWorker::smallestPaperSide &&
           paper.height() > DocumentWorker::smallestPaperSide;
}

} // namespace

platform::PageGeometry pageGeometry(const DocumentAttributes& attributes,
                                    std::optional<QSizeF> fallbackPaper) {
    platform::PageGeometry page;
    if (attributes.paperSize && usable(*attributes.paperSize)) {
        page.paper = *attributes.paperSize;
    } else if (fallbackPaper && usable(*fallbackPaper)) {
        page.paper = *fallbackPaper;
    } else {
        page.paper = DocumentWorker::fallbackPaper;
    }
    // Margins fall back one by one, and a stated zero counts as stated.
    page.top = attributes.topMargin.value_or(DocumentWorker::defaultMargin);
    page.left = attributes.leftMargin.value_or(DocumentWorker::defaultMargin);
    page.bottom = attributes.bottomMargin.value_or(DocumentWorker::defaultMargin);
    page.right = attributes.rightMargin.value_or(DocumentWorker::defaultMargin);
    return page;
}

} // namespace vumo::services

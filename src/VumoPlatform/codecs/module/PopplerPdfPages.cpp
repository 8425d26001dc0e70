/*
 * Opens a PDF with poppler and serves page sizes and rendered images from it. The opening function
 * turns away files that cannot be used, then hands the document and its page count to the page
 * object, which owns the document from then on. Size and render calls check the index against that
 * stored count, then hold one mutex for as long as they use the document.
 */
#include "VumoPlatform/codecs/module/PopplerPdfPages.h"

#include "VumoPlatform/codecs/module/PopplerMessages.h"

#include <poppler-qt6.h>

#include <mutex>

namespace vumo::platform {
namespace {

class PopplerPdfPages final : public PdfPages {
public:
    PopplerPdfPages(std::unique_ptr<Poppler::Document> document, int pages)
        : m_document(std::move(document)), m_pages(pages) {
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    }

    // Fixed at construction, so no lock is needed.
    int pageCount() const override { return m_pages; }

    QSizeF pageSize(int index) const override {
        if (index < 0 || index >= m_pages) {
            return {};
        }
        const std::lock_guard lock(m_mutex);
        const std::unique_ptr<Poppler::Page> page = m_document->page(index);
        return page ? page->pageSizeF() : QSizeF();
    }

    std::optional<QImage> renderPage(int index, int widthPixels) override {
        if (index < 0 || index >= m_pages || widthPixels < 1) {
            return std::nullopt;
        }
        // A poppler document is not safe to draw from two threads at once.
        const std::lock_guard lock(m_mutex);
        const std::unique_ptr<Poppler::Page> page = m_document->page(index);
        if (!page) {
            return std::nullopt;
        }
        const QSizeF points = page->pageSizeF();
        // Negated so that NaN is refused too; a zero width would divide by zero below.
        if (!(points.width() > 0) || !(points.height() > 0)) {
            return std::nullopt;
        }
        // A page is measured in points, 72 to the inch.
        const double dpi = 72.0 * widthPixels / points.width();
        // One dpi for both axes keeps the proportions: 600 points at 1200 pixels wide gives 144
        // dpi.
        QImage picture = page->renderToImage(dpi, dpi);
        if (picture.isNull()) {
            return std::nullopt;
        }
        return picture;
    }

private:
    // Mutable, so the const pageSize can lock it as well.
    mutable std::mutex m_mutex;
    std::unique_ptr<Poppler::Document> m_document;
    int m_pages;
};

} // namespace

std::unique_ptr<PdfPages> openPopplerPdfPages(const QString& path) {
    routePopplerMessages();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // Asked first: poppler crashes when a locked document is asked for its pages.
    if (!document || document->isLocked()) {
        return nullptr;
    }
    const int pages = document->numPages();
    if (pages < 1) {
        return nullptr;
    }
    return std::make_unique<PopplerPdfPages>(std::move(document), pages);
}

} // namespace vumo::platform

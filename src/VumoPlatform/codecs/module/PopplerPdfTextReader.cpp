#include "VumoPlatform/codecs/module/PopplerPdfTextReader.h"

#include "VumoPlatform/codecs/module/PopplerMessages.h"
#include "VumoPlatform/files/RegularFile.h"

#include <QRectF>

#include <poppler-qt6.h>

#include <algorithm>
#include <memory>

namespace vumo::platform {

PopplerPdfTextReader::PopplerPdfTextReader() {
    routePopplerMessages();
}

PdfText PopplerPdfTextReader::read(const QString& path, const std::atomic<bool>* stopRequested) {
    PdfText text;
    // Read by its bytes, as poppler would take the name as text; the file outlives the document.
    QFile file;
    const std::unique_ptr<Poppler::Document> document =
        openRegularFile(file, path) ? Poppler::Document::load(&file) : nullptr;
    if (!document) {
        text.status = PdfText::Status::notPdf;
        return text;
    }
    // Asked first: poppler 22.12 crashes when a locked document is asked for its pages.
    if (document->isLocked()) {
        text.status = PdfText::Status::locked;
        return text;
    }
    text.status = PdfText::Status::read;
    const int pageCount = document->numPages();
    text.pages.reserve(std::max(pageCount, 0));
    for (int index = 0; index < pageCount && !(stopRequested && stopRequested->load()); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (page) {
            text.pages.emplace_back(page->text(QRectF()));
        } else {
            text.pages.emplace_back(std::nullopt);
        }
    }
    return text;
}

} // namespace vumo::platform

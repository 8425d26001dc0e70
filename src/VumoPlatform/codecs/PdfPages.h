#pragma once

#include <QImage>
#include <QSizeF>

#include <optional>

namespace vumo::platform {

// An open PDF whose pages are drawn one at a time, for a preview that scrolls through a long
// document without drawing it all. Any thread; calls are taken one at a time, and each blocks while
// its page is drawn.
class PdfPages {
public:
    virtual ~PdfPages() = default;
    virtual int pageCount() const = 0;
    // In points; empty for an index outside the document.
    virtual QSizeF pageSize(int index) const = 0;
    // The page `widthPixels` wide, its height by its own shape; none for an index outside the
    // document or a page that cannot be drawn.
    virtual std::optional<QImage> renderPage(int index, int widthPixels) = 0;
};

} // namespace vumo::platform

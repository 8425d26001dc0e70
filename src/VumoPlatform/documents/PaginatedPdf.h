#pragma once

#include <QSizeF>
#include <QString>

class QTextDocument;

namespace vumo::platform {

// A page: the paper in points and the margins around the text, in points.
struct PageGeometry {
    QSizeF paper;
    double top = 72;
    double left = 72;
    double bottom = 72;
    double right = 72;

    friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

// Lays `document` out in the text frame of `page` (its sides at least 1 point) and writes a PDF with
// one page per frame of text, at most `maxPages` pages (text beyond them is left out; fewer than one
// counts as one). Each line's text is in the PDF once, on the page that shows it. An empty text, or one
// whose first line does not fit the frame, gives one empty page.
// False when the file cannot be written, with the system's word for it in `reason` when given; no
// part of a PDF is left behind. Any thread; the document is used by this thread only while it runs.
inline constexpr int pageLimit = 2000;
bool writePaginatedPdf(QTextDocument& document, const PageGeometry& page, const QString& path,
                       int maxPages = pageLimit, QString* reason = nullptr);

} // namespace vumo::platform

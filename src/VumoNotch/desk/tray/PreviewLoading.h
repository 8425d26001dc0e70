#pragma once

#include "VumoNotch/desk/tray/PreviewKind.h"
#include "VumoPlatform/codecs/PdfPages.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace vumo::app {

// What the preview window shows of one file, read off the main thread.
struct PreviewContent {
    PreviewKind kind = PreviewKind::placeholder;
    // An image, or a PDF's first page.
    QImage picture;
    QString text;
    // A PDF, kept open while it is shown so that each page is drawn as it scrolls into view.
    std::shared_ptr<platform::PdfPages> pdf;
    std::vector<QSizeF> pageSizes;
    qint64 byteSize = 0;
    // Entries of a folder.
    int childCount = 0;
    // For the icon and the kind line; looked up by name alone for a placeholder.
    QString mimeType;
};

// How much of a text file is shown.
inline constexpr qint64 previewTextLimit = 256 * 1024;

// Any thread; blocks. `box` is the window's size in device pixels: pictures are decoded to fit it,
// never larger than they are, so a huge photo is never decoded whole. `pdf` opens PDF documents (the
// codec module's), null when none can be.
using PdfOpener = std::unique_ptr<platform::PdfPages> (*)(const QString& path);
PreviewContent loadPreview(const QString& path, QSize box, PdfOpener openPdf);

// Opens a PDF through the codec module; none when the module cannot be loaded.
std::unique_ptr<platform::PdfPages> openPdfWithCodecModule(const QString& path);

// The picture decoded to fit `box`, upright; null when it cannot be read.
QImage decodePreviewPicture(const QString& path, QSize box);
// The first previewTextLimit bytes as UTF-8, each invalid byte replaced; a character cut at the limit
// is dropped.
QString readPreviewText(const QString& path);

} // namespace vumo::app

/*
 * Loads everything the preview needs for one file in a single blocking call. The kind is settled
 * first and decides which reader runs: the picture decoder, the text reader or the PDF opener
 * passed in by the caller. A reader that fails downgrades the kind, so the result's kind matches
 * what was really loaded.
 */
#include "VumoNotch/desk/tray/PreviewLoading.h"

#include "VumoPlatform/codecs/CodecModule.h"
#include "VumoPlatform/images/ImageCodec.h"
#include "VumoPlatform/images/ImageThumbnail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <algorithm>

namespace vumo::app {

std::unique_ptr<platform::PdfPages> openPdfWithCodecModule(const QString& path) {
    // The module may be missing, or be there without a PDF entry point; both give null.
    const platform::CodecModule* module = platform::codecModule(platform::CodecLibrary::pdf);
    return module != nullptr && module->openPdfPages != nullptr ? module->openPdfPages(path) : nullptr;
}

QImage decodePreviewPicture(const QString& path, QSize box) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // Qt decodes any but a JPEG whole before shrinking it: a large picture is shrunk as it is read.
    if (size.isValid() && reader.format() != "jpeg" &&
        qint64(size.width()) * size.height() > platform::wholePicturePixels) {
        // With no valid box the longer side is limited to 4096.
        const int edge = box.isValid() ? std::max(box.width(), box.height()) : 4096;
        const auto shrunk = platform::imageThumbnail(path, edge);
        if (!shrunk) {
            return {};
        }
        // The edge limits only the longer side, so the result can still overflow the box:
        // 1000×1000 in a box of 1000×600 is scaled again to 600×600.
        return box.isValid() && (shrunk->width() > box.width() || shrunk->height() > box.height())
                   ? shrunk->scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                   : *shrunk;
    }
    if (size.isValid() && box.isValid()) {
        // The stored size is before orientation; a quarter turn swaps the sides.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
            size.transpose();
        }
        if (size.width() > box.width() || size.height() > box.height()) {
            // The scaled size applies before the rotation, so it is fitted upright and then turned
            // back. A photo stored as 4000×3000 with a quarter turn is 3000×4000 upright, fits a
            // 1000×1000 box as 750×1000, and is requested as 1000×750.
            QSize fitted = size.scaled(box, Qt::KeepAspectRatio);
            // A thin strip can round to nothing: 5000×1 fitted to a width of 1000 gets height 0,
            // raised here to 1.
            fitted = fitted.expandedTo(QSize(1, 1));
            if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
                fitted.transpose();
            }
            reader.setScaledSize(fitted);
        }
    }
    return reader.read();
}

QString readPreviewText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.read(previewTextLimit);
    if (bytes.size() == previewTextLimit) {
        // A character cut in two by the limit is left out; one broken in the file itself is replaced.
        qsizetype lead = bytes.size() - 1;
        // Steps back over continuation bytes to the last lead byte, at most three, as a UTF-8
        // character has no more than four bytes.
        while (lead > bytes.size() - 4 && lead > 0 && (quint8(bytes.at(lead)) & 0xC0) == 0x80) {
            --lead;
        }
        const quint8 first = quint8(bytes.at(lead));
        const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        // If the bytes end in E2 82, the lead E2 announces three bytes but only two are there, so
        // both go. A character that ends exactly at the limit stays.
        if (lead + length > bytes.size()) {
            bytes.truncate(lead);
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

PreviewContent loadPreview(const QString& path, QSize box, PdfOpener openPdf) {
    PreviewContent content;
    content.kind = previewKindOf(path);
    const QMimeDatabase types;
    if (content.kind == PreviewKind::placeholder) {
        // Matching by extension keeps the file unopened.
        content.mimeType = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        return content;
    }
    const QFileInfo info(path);
    if (content.kind == PreviewKind::folder) {
        content.mimeType = QStringLiteral("inode/directory");
        content.childCount =
            int(QDir(path)
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .size());
        return content;
    }
    content.byteSize = info.size();
    content.mimeType = types.mimeTypeForFile(path).name();
    switch (content.kind) {
    case PreviewKind::image:
        content.picture = decodePreviewPicture(path, box);
        if (content.picture.isNull()) {
            // An undecodable image is still a regular file, so it falls back to the icon view with
            // the size and type already set.
            content.kind = PreviewKind::other;
        }
        break;
    case PreviewKind::pdf: {
        std::unique_ptr<platform::PdfPages> pages = openPdf ? openPdf(path) : nullptr;
        if (!pages) {
            // Locked or damaged: nothing of it can be shown.
            content.kind = PreviewKind::placeholder;
            break;
        }
        content.pageSizes.reserve(std::size_t(pages->pageCount()));
        for (int i = 0; i < pages->pageCount(); ++i) {
            content.pageSizes.push_back(pages->pageSize(i));
        }
        // The first page comes with the document, so it shows as soon as the window has something.
        if (auto first = pages->renderPage(0, qMax(1, box.width()))) {
            content.picture = *first;
        }
        // Ownership moves here, leaving `pages` null, so this must follow its last use above.
        content.pdf = std::move(pages);
        break;
    }
    case PreviewKind::text:
        content.text = readPreviewText(path);
        break;
    default:
        break;
    }
    return content;
}

} // namespace vumo::app

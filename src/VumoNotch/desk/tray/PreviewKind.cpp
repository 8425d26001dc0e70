/*
 * Sorts a path into the way it can be previewed, going from the cheapest and safest question to
 * the costliest: what stat says first, then the MIME type, which may need the file's content.
 */
#include "VumoNotch/desk/tray/PreviewKind.h"

#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace vumo::app {
namespace {

bool inherits(const QMimeType& type, const QByteArrayList& names) {
    for (const QByteArray& name : names) {
        if (type.inherits(QString::fromLatin1(name))) {
            return true;
        }
    }
    return false;
}

} // namespace

PreviewKind previewKindOf(const QString& path) {
    struct stat facts {};
    // Follows a link, so a link to a FIFO counts as the FIFO.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &facts) != 0) {
        return PreviewKind::placeholder;
    }
    if (S_ISDIR(facts.st_mode)) {
        return PreviewKind::folder;
    }
    if (!S_ISREG(facts.st_mode)) {
        return PreviewKind::placeholder;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.inherits(QStringLiteral("application/pdf"))) {
        return PreviewKind::pdf;
    }
    // Images are tested before text because some types are both: SVG descends from XML and so from
    // plain text, yet counts as an image where Qt has a reader for it.
    if (inherits(type, QImageReader::supportedMimeTypes())) {
        return PreviewKind::image;
    }
    if (type.inherits(QStringLiteral("text/plain"))) {
        return PreviewKind::text;
    }
    return PreviewKind::other;
}

} // namespace vumo::app

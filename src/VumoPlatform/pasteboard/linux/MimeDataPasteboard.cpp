/*
 * Answers each Pasteboard read from the QMimeData at the moment of the call, keeping no copy. The
 * pointer is a QPointer, which turns null when the data is destroyed, so the null check that opens
 * each read covers both a null argument and data that has gone since.
 */
#include "VumoPlatform/pasteboard/linux/MimeDataPasteboard.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>

namespace vumo::platform {

MimeDataPasteboard::MimeDataPasteboard(const QMimeData* data) : m_data(data) {}

QStringList MimeDataPasteboard::types() const {
    return m_data ? m_data->formats() : QStringList();
}

QList<QUrl> MimeDataPasteboard::urls() const {
    return m_data && m_data->hasUrls() ? m_data->urls() : QList<QUrl>();
}

// An offered type with no bytes gives an empty array, which callers can tell from none.
std::optional<QByteArray> MimeDataPasteboard::data(const QString& mimeType) const {
    if (!m_data || !m_data->hasFormat(mimeType)) {
        return std::nullopt;
    }
    return m_data->data(mimeType);
}

QString MimeDataPasteboard::text() const {
    return m_data && m_data->hasText() ? m_data->text() : QString();
}

std::optional<QImage> MimeDataPasteboard::image() const {
    if (!m_data) {
        return std::nullopt;
    }
    // Qt's own image conversion first, then any image format a reader understands.
    if (m_data->hasImage()) {
        if (const QImage image = qvariant_cast<QImage>(m_data->imageData()); !image.isNull()) {
            return image;
        }
    }
    for (const QString& format : m_data->formats()) {
        if (!format.startsWith(QLatin1String("image/"))) {
            continue;
        }
        // The reader opens the buffer itself and looks at the bytes for the format; a type that
        // does not decode leaves the turn to the next.
        QByteArray bytes = m_data->data(format);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        if (const QImage image = reader.read(); !image.isNull()) {
            return image;
        }
    }
    return std::nullopt;
}

} // namespace vumo::platform

#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace vumo::platform {

namespace {

QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

const QString uriListType = QStringLiteral("text/uri-list");
const QString passwordHintType = QStringLiteral("x-kde-passwordManagerHint");

} // namespace

QtGeneralPasteboard::QtGeneralPasteboard() {
    connect(clipboard(), &QClipboard::dataChanged, this, [this] {
        // Our own writes were counted when made.
        if (!clipboard()->ownsClipboard()) {
            changed();
        }
    });
}

void QtGeneralPasteboard::changed() {
    ++m_changeCount;
    m_formats.reset();
    m_reads.clear();
}

QStringList QtGeneralPasteboard::formats() const {
    if (!m_formats) {
        const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard);
        m_formats = data ? data->formats() : QStringList();
    }
    return *m_formats;
}

std::optional<QByteArray> QtGeneralPasteboard::read(const QString& format) const {
    if (const auto known = m_reads.constFind(format); known != m_reads.cend()) {
        return *known;
    }
    std::optional<QByteArray> bytes;
    if (formats().contains(format)) {
        if (const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard)) {
            bytes = data->data(format);
        }
    }
    m_reads.insert(format, bytes);
    return bytes;
}

QStringList QtGeneralPasteboard::types() const {
    QStringList types = formats();
    if (types.contains(passwordHintType) &&
        read(passwordHintType).value_or(QByteArray()).trimmed() == "secret") {
        types.prepend(QString::fromLatin1(concealedType));
    }
    return types;
}

QStringList QtGeneralPasteboard::filePaths() const {
    QStringList paths;
    const auto list = read(uriListType);
    if (!list) {
        return paths;
    }
    for (const QByteArray& line : list->split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith('#')) {
            continue;
        }
        if (const QUrl url = QUrl::fromEncoded(entry); url.isLocalFile()) {
            paths.append(url.toLocalFile());
        }
    }
    return paths;
}

std::optional<QString> QtGeneralPasteboard::text() const {
    for (const QString& format : {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
        if (const auto bytes = read(format)) {
            return QString::fromUtf8(*bytes);
        }
    }
    return std::nullopt;
}

std::optional<QImage> QtGeneralPasteboard::image() const {
    QStringList candidates{QStringLiteral("image/png")};
    for (const QString& format : formats()) {
        if (format.startsWith(QLatin1String("image/")) && !candidates.contains(format)) {
            candidates.append(format);
        }
    }
    for (const QString& format : candidates) {
        auto bytes = read(format);
        if (!bytes) {
            continue;
        }
        QBuffer buffer(&*bytes);
        QImageReader reader(&buffer);
        if (QImage image = reader.read(); !image.isNull()) {
            return image;
        }
    }
    return std::nullopt;
}

void QtGeneralPasteboard::clearContents() {
    // Owning the clipboard with nothing on it, rather than giving it up, keeps the change ours.
    clipboard()->setMimeData(new QMimeData, QClipboard::Clipboard);
    changed();
}

void QtGeneralPasteboard::writeText(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    clipboard()->setMimeData(data, QClipboard::Clipboard);
    changed();
}

void QtGeneralPasteboard::writeImage(const QImage& image) {
    auto* data = new QMimeData;
    data->setImageData(image);
    clipboard()->setMimeData(data, QClipboard::Clipboard);
    changed();
}

void QtGeneralPasteboard::writeFile(const QString& path) {
    const QUrl url = QUrl::fromLocalFile(path);
    auto* data = new QMimeData;
    data->setUrls({url});
    // File managers paste a copy of the file from this.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
    clipboard()->setMimeData(data, QClipboard::Clipboard);
    changed();
}

} // namespace vumo::platform

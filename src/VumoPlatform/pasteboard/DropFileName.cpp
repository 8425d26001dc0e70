#include "VumoPlatform/pasteboard/DropFileName.h"

#include "VumoPlatform/files/FileNames.h"

#include <QTextBoundaryFinder>

namespace vumo::platform::DropFileName {

namespace {

constexpr qsizetype longestName = 255; // bytes of UTF-8
// An extension longer than this is no extension worth keeping whole.
constexpr qsizetype longestExtension = 32;

qsizetype utf8Size(const QString& text) {
    return text.toUtf8().size();
}

// The longest start of `text` at most `bytes` long that ends between two user-perceived characters.
QString cutToBytes(const QString& text, qsizetype bytes) {
    if (utf8Size(text) <= bytes) {
        return text;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next != -1; next = graphemes.toNextBoundary()) {
        if (utf8Size(text.left(next)) > bytes) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

// The extension with its dot; none for a name whose only dot leads it.
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot) : QString();
}

// `stem` + `extension`, the stem shortened so that the whole fits `bytes`.
QString fitted(const QString& stem, const QString& extension, qsizetype bytes) {
    return cutToBytes(stem, bytes - utf8Size(extension)) + extension;
}

} // namespace

QString plainName(const QString& proposed) {
    QString name = proposed.mid(proposed.lastIndexOf(QLatin1Char('/')) + 1);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return QStringLiteral("Dropped");
    }
    if (utf8Size(name) > longestName) {
        QString extension = extensionOf(name);
        if (utf8Size(extension) > longestExtension) {
            extension.clear();
        }
        name = fitted(name.left(name.size() - extension.size()), extension, longestName);
    }
    return name;
}

QString freePath(const QString& folder, const QString& name) {
    const QString extension = extensionOf(name);
    const QString stem = name.left(name.size() - extension.size());
    QString candidate = name;
    for (int n = 1; entryExists(folder + QLatin1Char('/') + candidate); ++n) {
        const QString number = QStringLiteral("-%1").arg(n);
        candidate = fitted(stem, number + extension, longestName);
    }
    return folder + QLatin1Char('/') + candidate;
}

} // namespace vumo::platform::DropFileName

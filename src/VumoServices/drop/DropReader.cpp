/*
 * Turns what a drag carries into file paths, either predicted while it hovers or really written.
 * candidates() tries file URLs, then promised files, then raw data, and stops at the first source
 * that yields something; offeredCandidates() has only the offered MIME types to go by. writeData()
 * picks its data kind and base name with the same helpers as candidates(), so prediction and
 * result agree unless the name has to change to be unique. scratchDirectory() makes a separate
 * folder for a drop.
 */
#include "VumoServices/drop/DropReader.h"

#include "VumoKit/support/Uuid.h"
#include "VumoServices/pipelines/PipelineSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vumo::services::DropReader {

namespace {

// Counted in user-perceived characters, before the extension is added.
constexpr qsizetype suggestedNameLength = 60;

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, qsizetype count) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (seen < count && graphemes.toNextBoundary() != -1) {
        ++seen;
    }
    // Running out of boundaries early means the text is shorter than `count`, so it is returned
    // whole. Otherwise position() is the UTF-16 offset just after the last kept character, so the
    // cut never splits an emoji or a combining sequence.
    return seen < count ? text : text.left(graphemes.position());
}

// The usual suffix for a MIME type, such as "png" for "image/png"; an unknown type, or one without
// a suffix, gives "dat".
QString extensionOf(const QString& mimeType) {
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    const QString suffix = type.isValid() ? type.preferredSuffix() : QString();
    return suffix.isEmpty() ? QStringLiteral("dat") : suffix;
}

} // namespace

QList<QUrl> fileURLs(const platform::Pasteboard& pasteboard) {
    return pasteboard.fileURLs();
}

std::vector<std::shared_ptr<const platform::FilePromiseReceiver>>
promiseReceivers(const platform::Pasteboard& pasteboard) {
    return pasteboard.promiseReceivers();
}

std::optional<DataType> availableData(const platform::Pasteboard& pasteboard) {
    for (const DataType& type : dataTypes) {
        // Tests whether data is present, not whether it has any bytes. A drag with both PDF and
        // PNG data yields PDF, which comes first in dataTypes.
        if (pasteboard.data(QString::fromLatin1(type.mimeType))) {
            return type;
        }
    }
    return std::nullopt;
}

QString suggestedName(const platform::Pasteboard& pasteboard) {
    QString name;
    for (const QUrl& url : pasteboard.urls()) {
        // The first address that is not a local file ends the search even if it gives no name, as
        // when its path ends in a slash; the result is then "Dropped".
        if (!url.isLocalFile()) {
            const QString fileName = QFileInfo(url.path()).fileName();
            // Only the last extension goes: "archive.tar.gz" keeps "archive.tar".
            const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
            // A dot at position 0 is not taken as an extension, so ".profile" keeps its whole name
            // instead of becoming empty.
            name = dot > 0 ? fileName.left(dot) : fileName;
            break;
        }
    }
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    // Trimmed before the empty test, so a name of spaces alone also falls back to "Dropped".
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Dropped") : firstCharacters(name, suggestedNameLength);
}

QList<QUrl> candidates(const platform::Pasteboard& pasteboard, const QString& temporaryFolder) {
    if (QList<QUrl> files = fileURLs(pasteboard); !files.isEmpty()) {
        return files;
    }
    const QDir folder(temporaryFolder);
    QList<QUrl> predicted;
    int count = 0;
    for (const auto& receiver : promiseReceivers(pasteboard)) {
        if (const QStringList names = receiver->fileNames(); !names.isEmpty()) {
            for (const QString& name : names) {
                // Keeps only the last path component, so a promised "x/y.txt" is predicted as
                // "y.txt" directly in the folder.
                predicted.append(QUrl::fromLocalFile(folder.filePath(QFileInfo(name).fileName())));
            }
        } else if (const QStringList types = receiver->fileTypes(); !types.isEmpty()) {
            // Without names, the receiver's first type alone decides: a first receiver offering
            // "image/png" is predicted as "promised-0.png".
            predicted.append(QUrl::fromLocalFile(folder.filePath(
                QStringLiteral("promised-%1.%2").arg(count).arg(extensionOf(types.first())))));
        }
        // Counts receivers, not predictions: if the first one gave names, a nameless second one is
        // still "promised-1".
        ++count;
    }
    if (!predicted.isEmpty()) {
        return predicted;
    }
    if (const auto type = availableData(pasteboard)) {
        return {QUrl::fromLocalFile(
            folder.filePath(suggestedName(pasteboard) + QLatin1Char('.') + QLatin1String(type->extension)))};
    }
    return {};
}

QList<QUrl> offeredCandidates(const QStringList& types, const QString& temporaryFolder) {
    const QDir folder(temporaryFolder);
    for (const DataType& type : dataTypes) {
        if (types.contains(QLatin1String(type.mimeType))) {
            return {QUrl::fromLocalFile(
                folder.filePath(QStringLiteral("Dropped.") + QLatin1String(type.extension)))};
        }
    }
    // Checked after the raw kinds, so a drag offering both "image/png" and a URL list is predicted
    // as "Dropped.png".
    if (types.contains(QLatin1String("text/uri-list"))) {
        return {QUrl::fromLocalFile(folder.filePath(QStringLiteral("Dropped")))};
    }
    return {};
}

Written writeData(const platform::Pasteboard& pasteboard, const QString& folder) {
    const auto type = availableData(pasteboard);
    const auto bytes = type ? pasteboard.data(QString::fromLatin1(type->mimeType)) : std::nullopt;
    if (!bytes) {
        return {};
    }
    // Written whole under a temporary name, then linked into place: the file appears complete or not
    // at all, and a link never replaces a file that appeared since the name was chosen.
    QTemporaryFile temporary(folder + QStringLiteral("/.drop-XXXXXX"));
    // The flush must come before the link: buffered bytes would otherwise be missing from the file
    // when its final name appears. The temporary file sits in the target folder because a hard
    // link cannot cross file systems.
    if (!temporary.open() || temporary.write(*bytes) != bytes->size() || !temporary.flush()) {
        return {std::nullopt, temporary.errorString()};
    }
    const QString name = suggestedName(pasteboard);
    const QString extension = QString::fromLatin1(type->extension);
    // EEXIST means another file took the name after uniqueURL() chose it, so a new name is asked
    // for; the limit keeps this from looping forever.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = PipelineSupport::uniqueURL(folder, name, extension);
        if (::link(QFile::encodeName(temporary.fileName()).constData(),
                   QFile::encodeName(path).constData()) == 0) {
            // On return QTemporaryFile removes only its own name; the contents live on under the
            // linked path.
            return {path, {}};
        }
        // Any other error, such as a missing permission, would not be cured by another name, so it
        // is reported at once.
        if (errno != EEXIST) {
            return {std::nullopt, QString::fromLocal8Bit(std::strerror(errno))};
        }
    }
    return {std::nullopt, QStringLiteral("No free name for \u201C%1.%2\u201D").arg(name, extension)};
}

Written scratchDirectory(const QString& temporaryFolder) {
    const QString path = temporaryFolder + QStringLiteral("/VumoDrops/") +
                         QString::fromStdString(kit::Uuid::random().toString());
    // mkpath() also creates "VumoDrops" when it is missing; the random last component keeps drops
    // apart.
    if (!QDir().mkpath(path)) {
        return {std::nullopt, QStringLiteral("Cannot create the folder \u201C%1\u201D").arg(path)};
    }
    return {path, {}};
}

} // namespace vumo::services::DropReader

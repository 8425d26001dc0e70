#include "VumoPlatform/records/NoteFile.h"

#include "VumoPlatform/files/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

namespace vumo::platform {

std::optional<QString> readNoteFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    // A leading byte-order mark is part of the text, so reading and writing again changes no byte.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

bool writeNoteFile(const QString& path, const QString& text) {
    return writeFileAtomically(path, text.toUtf8());
}

} // namespace vumo::platform

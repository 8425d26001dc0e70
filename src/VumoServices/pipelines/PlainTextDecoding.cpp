#include "VumoServices/pipelines/PlainTextDecoding.h"

#include <QStringDecoder>

#include <array>

namespace vumo::services {

namespace {

struct ByteOrderMark {
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
};

// UTF-32LE's mark begins with UTF-16LE's, so the longer marks are looked for first.
const std::array<ByteOrderMark, 5> byteOrderMarks{{
    {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
}};

} // namespace

QString decodePlainText(const QByteArray& bytes) {
    for (const auto& mark : byteOrderMarks) {
        if (bytes.startsWith(mark.bytes)) {
            QStringDecoder decoder(mark.encoding, QStringConverter::Flag::Stateless);
            return decoder.decode(QByteArrayView(bytes).sliced(mark.bytes.size()));
        }
    }
    // Stateless, so a sequence cut off at the end counts as invalid rather than waiting for more.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder windows1252("windows-1252");
    if (!windows1252.isValid()) {
        // Without the codec, Latin-1 still keeps every letter of Western European text but the few
        // Windows-1252 places between 0x80 and 0x9F.
        return QString::fromLatin1(bytes);
    }
    return windows1252.decode(bytes);
}

} // namespace vumo::services

/*
 * Checks and builds file names, and carries names that are not valid UTF-8 through QString without
 * loss. decodeFileName() turns each invalid byte into a lone surrogate from U+DC80 to U+DCFF, and
 * encodeFileName() turns it back. The URL functions go through this pair, so such names survive
 * there too. textFileName() and shownFileName() lead one way, to text for people, and their
 * results may no longer name the file.
 */
#include "VumoPlatform/files/FileNames.h"

#include <QFileInfo>

namespace vumo::platform {

namespace {

constexpr qsizetype longestName = 255;
// Where decodeFileName() puts a byte that is not UTF-8.
constexpr char16_t rawByteBase = 0xDC00;

bool isRawByte(char16_t unit) {
    return unit >= rawByteBase + 0x80 && unit <= rawByteBase + 0xFF;
}

// The length of the valid UTF-8 sequence at `at`, and its code point; 0 when none starts there.
int validSequence(const QByteArray& bytes, qsizetype at, char32_t& codePoint) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's end are not UTF-8.
    if (codePoint < lowest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        return 0;
    }
    return length;
}

} // namespace

bool isPlainFileName(const QString& name) {
    // The limit counts UTF-8 bytes, not characters: 128 times é makes 256 bytes and is too long.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0')) &&
           name.toUtf8().size() <= longestName;
}

bool entryExists(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, which still occupies the name.
    return info.exists() || info.isSymLink();
}

QString freeNumberedPath(const QString& folder, const QString& stem, const QString& suffix) {
    QString candidate = folder + QLatin1Char('/') + stem + suffix;
    // With stem shot and suffix .png the candidates are shot.png, shot-1.png, shot-2.png and so
    // on.
    for (int counter = 1; entryExists(candidate); ++counter) {
        candidate = folder + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(counter) + suffix;
    }
    return candidate;
}

QString decodeFileName(const QByteArray& bytes) {
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        if (const int length = validSequence(bytes, at, codePoint); length > 0) {
            path.append(QString::fromUcs4(&codePoint, 1));
            at += length;
        } else {
            // Only one byte is consumed, so decoding resumes right behind it: 61 FF 62 becomes a,
            // U+DCFF, b.
            path.append(QChar(char16_t(rawByteBase + static_cast<unsigned char>(bytes[at]))));
            ++at;
        }
    }
    return path;
}

QByteArray encodeFileName(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype textFrom = 0;
    const auto flushText = [&](qsizetype until) {
        bytes.append(path.mid(textFrom, until - textFrom).toUtf8());
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        // A low surrogate behind a high one is half of a real character: U+1F480 is D83D DC80, and
        // its DC80 must not become the byte 0x80.
        const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
        if (isRawByte(unit) && !paired) {
            flushText(i);
            bytes.append(static_cast<char>(unit - rawByteBase));
            textFrom = i + 1;
        }
    }
    // Writes the text behind the last raw byte, or the whole path if there was none.
    flushText(path.size());
    return bytes;
}

QString localFilePath(const QUrl& url) {
    if (!url.isLocalFile()) {
        return {};
    }
    // The path is taken still encoded, so that %FF comes back as the byte 0xFF before any text
    // conversion.
    return decodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl fileURL(const QString& path) {
    // Slashes stay as they are, while a percent sign becomes %25, so localFilePath() gets the same
    // path back.
    return QUrl::fromEncoded("file://" + encodeFileName(path).toPercentEncoding("/"), QUrl::StrictMode);
}

QString textFileName(const QString& name) {
    QString text = name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool paired = i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode());
        if (isRawByte(text.at(i).unicode()) && !paired) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}

QString shownFileName(const QString& name) {
    QString shown = textFileName(name);
    for (QChar& character : shown) {
        if (character == QLatin1Char('\n') || character == QLatin1Char('\r') ||
            character == QLatin1Char('\t')) {
            // One character replaces one, so the name stays on a single line and keeps its length.
            character = QLatin1Char(' ');
        }
    }
    return shown;
}

} // namespace vumo::platform

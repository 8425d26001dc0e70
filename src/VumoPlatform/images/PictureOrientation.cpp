/*
 * Finds how a picture must be turned to stand upright, and applies such a turn. For a PNG it walks
 * the chunks up to the EXIF one, reads the orientation number from that block and looks up the
 * matching Qt transformation; for other formats it relies on the image reader. A file that fails a
 * check along the way counts as needing no turn. The turning itself is a separate step on a
 * decoded image.
 */
#include "VumoPlatform/images/PictureOrientation.h"

#include <QFile>
#include <QTransform>

#include <array>
#include <cstdint>
#include <optional>

namespace vumo::platform {

namespace {

using Transformation = QImageIOHandler::Transformation;

constexpr QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);
// Chunks before the pixels are small; a file that hides its tag further on is not worth reading whole.
constexpr qint64 longestSearch = 4 * 1024 * 1024;

std::uint32_t bigEndian32(const uchar* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The Orientation tag (0x0112) of IFD0 of a TIFF-laid-out EXIF block; none when it has none.
std::optional<int> exifOrientation(const QByteArray& exif) {
    const auto* data = reinterpret_cast<const uchar*>(exif.constData());
    const auto size = static_cast<std::size_t>(exif.size());
    // The fixed header takes 8 bytes: the byte order mark, the number 42 and the offset of the
    // first directory.
    if (size < 8) {
        return std::nullopt;
    }
    const bool little = data[0] == 'I' && data[1] == 'I';
    if (!little && !(data[0] == 'M' && data[1] == 'M')) {
        return std::nullopt;
    }
    const auto read16 = [&](std::size_t at) -> std::uint32_t {
        return little ? data[at] | (data[at + 1] << 8) : (data[at] << 8) | data[at + 1];
    };
    const auto read32 = [&](std::size_t at) -> std::uint32_t {
        return little ? read16(at) | (read16(at + 2) << 16) : (read16(at) << 16) | read16(at + 2);
    };
    if (read16(2) != 42) {
        return std::nullopt;
    }
    const std::size_t ifd = read32(4);
    // The subtraction cannot wrap, since size is at least 8 here. Passing this test means that
    // both bytes of the entry count lie inside the block.
    if (ifd > size - 2) {
        return std::nullopt;
    }
    const std::size_t count = read16(ifd);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8, the first starts
        // at 10 and the second at 22. The count comes from the file, so each entry is checked
        // against the block's real size before it is read.
        const std::size_t entry = ifd + 2 + i * 12;
        if (entry + 12 > size) {
            return std::nullopt;
        }
        // A SHORT (type 3) whose value sits in the entry itself.
        if (read16(entry) == 0x0112 && read16(entry + 2) == 3) {
            return static_cast<int>(read16(entry + 8));
        }
    }
    return std::nullopt;
}

} // namespace

QImageIOHandler::Transformations pngExifTransformation(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != pngSignature) {
        return Transformation::TransformationNone;
    }
    while (file.pos() < longestSearch) {
        const QByteArray head = file.read(8);
        if (head.size() != 8) {
            break;
        }
        // A chunk starts with a big-endian length, which covers the data alone, and a four-letter
        // type.
        const std::uint32_t length = bigEndian32(reinterpret_cast<const uchar*>(head.constData()));
        const QByteArrayView type(head.constData() + 4, 4);
        // The length limit also bounds the memory that reading the EXIF chunk below can take.
        if (type == QByteArrayView("IEND") || length > longestSearch) {
            break;
        }
        if (type == QByteArrayView("eXIf")) {
            // EXIF's eight orientations: 1 upright, 2 mirrored, 3 upside down, 4 flipped, 5 to 8 a
            // quarter turn with or without a mirror.
            constexpr std::array<QImageIOHandler::Transformations, 9> turns{
                Transformation::TransformationNone,      Transformation::TransformationNone,
                Transformation::TransformationMirror,    Transformation::TransformationRotate180,
                Transformation::TransformationFlip,      Transformation::TransformationFlipAndRotate90,
                Transformation::TransformationRotate90,  Transformation::TransformationMirrorAndRotate90,
                Transformation::TransformationRotate270,
            };
            // A file cut short gives fewer bytes than the chunk's length claims, which is why
            // exifOrientation() measures the bytes it got. Orientation 6 picks the quarter turn
            // clockwise; 0, 9 or a missing tag gives no turn.
            const std::optional<int> orientation = exifOrientation(file.read(length));
            return orientation && *orientation >= 1 && *orientation <= 8 ? turns[*orientation]
                                                                         : Transformation::TransformationNone;
        }
        // Past the chunk's data and its checksum.
        if (!file.seek(file.pos() + qint64(length) + 4)) {
            break;
        }
    }
    return Transformation::TransformationNone;
}

QImageIOHandler::Transformations pictureTransformation(QImageReader& reader, const QString& path) {
    if (reader.format() == "png") {
        return pngExifTransformation(path);
    }
    // With auto-transform off, the reader's own turn is not reported. The PNG branch above does
    // not look at that setting.
    return reader.autoTransform() ? reader.transformation() : Transformation::TransformationNone;
}

// The transformations are bit flags, so three tests cover all eight values. A 270-degree turn is
// mirror, flip and quarter turn together: the first two make 180 degrees and the last adds 90. The
// order matters, because mirroring after a quarter turn gives a different picture.
QImage transformedImage(const QImage& image, QImageIOHandler::Transformations transformation) {
    QImage result = image;
    if (transformation & Transformation::TransformationMirror) {
        result = result.mirrored(true, false);
    }
    if (transformation & Transformation::TransformationFlip) {
        result = result.mirrored(false, true);
    }
    if (transformation & Transformation::TransformationRotate90) {
        result = result.transformed(QTransform().rotate(90));
    }
    return result;
}

} // namespace vumo::platform

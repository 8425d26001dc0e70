/*
 * Checks which JPEG files can be placed in a PDF as they are, and what is removed from them on the
 * way. Small pictures are coded in memory, then segments are spliced in or bytes damaged.
 * embeddableJpeg must return the coded picture with its size and component count, or nothing at
 * all.
 */
#include "VumoPlatform/documents/EmbeddableJpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

using vumo::platform::embeddableJpeg;

namespace {

QByteArray codedJpeg(QImage::Format format, bool progressive = false) {
    QImage image(12, 8, format);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The length field is big-endian and counts its own two bytes: the seven bytes of "private" give
// 9, written as 00 09.
QByteArray segment(unsigned char marker, const QByteArray& body) {
    const auto length = static_cast<int>(body.size() + 2);
    return QByteArray("\xFF") + char(marker) + char(length >> 8) + char(length & 0xFF) + body;
}

// The file with `segments` right after its start marker.
QByteArray withSegments(const QByteArray& jpeg, const QByteArray& segments) {
    return jpeg.left(2) + segments + jpeg.mid(2);
}

TEST(EmbeddableJpeg, KeepsTheCodedPictureAndDropsWhatDecodingDoesNotNeed) {
    const QByteArray plain = codedJpeg(QImage::Format_RGB32);
    // The explicit size keeps the zero bytes, at which a plain C string would end.
    const QByteArray exif = segment(0xE1, QByteArray("Exif\0\0", 6) + "GPS 59.33 N");
    const QByteArray xmp = segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>");
    const QByteArray comment = segment(0xFE, "private");
    const QByteArray adobe = segment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\1", 12));
    const QByteArray second = codedJpeg(QImage::Format_RGB32);

    const auto kept = embeddableJpeg(plain);
    ASSERT_TRUE(kept);
    // A file with nothing to drop comes back byte for byte, not coded anew.
    EXPECT_EQ(kept->bytes, plain);
    EXPECT_EQ(kept->width, 12);
    EXPECT_EQ(kept->height, 8);
    EXPECT_EQ(kept->components, 3);

    // Metadata anywhere before the picture goes; Adobe's colour transform stays; a second picture
    // after the first (a preview, a depth map) is left behind.
    const auto stripped = embeddableJpeg(withSegments(plain, exif + comment + adobe + xmp) + second);
    ASSERT_TRUE(stripped);
    EXPECT_EQ(stripped->bytes, withSegments(plain, adobe));

    const auto grey = embeddableJpeg(codedJpeg(QImage::Format_Grayscale8));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->components, 1);

    const QByteArray progressive = codedJpeg(QImage::Format_RGB32, true);
    const auto keptProgressive = embeddableJpeg(progressive);
    ASSERT_TRUE(keptProgressive);
    EXPECT_EQ(keptProgressive->bytes, progressive);
}

TEST(EmbeddableJpeg, RefusesWhatIsNoCompleteJpegAPdfShowsAsItIs) {
    const QByteArray plain = codedJpeg(QImage::Format_RGB32);
    // FF C0 opens the baseline frame header. Marker, length, precision, height and width take 2 +
    // 2 + 1 + 2 + 2 bytes, so the component count sits at offset 9.
    const qsizetype frame = plain.indexOf("\xFF\xC0");
    // indexOf gives -1 when the marker is absent, and the edits below would then hit the wrong
    // bytes.
    ASSERT_GT(frame, 0);
    QByteArray fourComponents = plain;
    fourComponents[frame + 9] = 4;
    QByteArray lossless = plain;
    lossless[frame + 1] = char(0xC3);
    // Most rows differ from a good file in one respect, so each refusal has a single cause. The
    // two bad lengths are 65535, far past the end of the file, and 1, less than the two bytes the
    // length field itself takes.
    const struct {
        const char* what;
        QByteArray file;
    } rows[] = {
        {"empty", {}},
        {"a PNG", QByteArray("\x89PNG\r\n\x1a\n", 8) + plain.mid(2)},
        {"start marker alone", plain.left(2)},
        {"cut inside a segment", plain.left(frame + 6)},
        {"cut inside the coded data", plain.left(plain.size() - 10)},
        {"no end marker", plain.chopped(2)},
        {"a segment longer than the file", withSegments(plain, QByteArray("\xFF\xE1\xFF\xFF", 4))},
        {"a length below its own size", withSegments(plain, QByteArray("\xFF\xE1\x00\x01", 4))},
        {"garbage between segments", withSegments(plain, "xyz")},
        {"no picture", QByteArray("\xFF\xD8\xFF\xD9", 4)},
        {"four components", fourComponents},
        {"lossless coding", lossless},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(embeddableJpeg(row.file)) << row.what;
    }
}

} // namespace
